// Every registered action, by name: the buttons, the window keys and the tests all go through here.
import type { Action, ActionName } from "../action";
import { backup, exportClick, exportPattern, importPattern, restore } from "./files";
import { edit, faster, patch, setTempo, slower, tap, undo } from "./pattern";
import { applyReading } from "./photo";
import { guard, closeDialog, leaveStage, lock, modal, notice, pendulum, setTab, setView, setZoom, stageEscape, takeNoticeOffer, toggleLock } from "./screen";
import { external, next, select, shift, shiftBack, stage } from "./setlist";
import { removePreset, setPresets, setSettings } from "./stored";
import { installedVersion, openSupport, reviewPractice, reviewSwitch, setReviewEnabled, share } from "./support";
import { calibrate, endCalibration, setCalibrationKeep } from "./calibration";
import { listen } from "./listening";
import { referenceTone, setString, setTuning, tune } from "./tuner";
import { motionListen, resetMotion, watchMotion } from "./motion";
import { midiConnect, midiDisconnect, midiPorts, setPedals } from "./midi";
import { clearScore, loadSample, loadScore } from "./score";
import { clearClick, clickShape, importClick, previewClick } from "./ownClick";
import { loadTrack, mixTrack, playTrack } from "./backingTrack";
import { gradeTap, start, stop, transport } from "./transport";
import { recordPractice } from "./practice";
import { enterFull, leaveFull, toggleFull, toggleMini } from "./windowModes";
import { adapt, apply, echo, guide } from "./coach";
import { clearAssignment, exportAssignment, loadAssignment } from "./assignment";
import { exportCsv, filterHistory } from "./history";
import { exportPeriod, exportReport, openReport } from "./reports";
import { openFile } from "./opened";

export const appActions: { readonly [N in ActionName]: Action<N> } = {
  patch,
  edit,
  undo,
  setTempo,
  applyReading,
  slower,
  faster,
  tap,
  gradeTap,
  listen,
  tune,
  setTuning,
  setString,
  referenceTone,
  watchMotion,
  resetMotion,
  motionListen,
  calibrate,
  endCalibration,
  setCalibrationKeep,
  start,
  stop,
  recordPractice,
  transport,
  setTab,
  setView,
  pendulum,
  leaveStage,
  stageEscape,
  lock,
  toggleLock,
  setZoom,
  enterFull,
  leaveFull,
  toggleFull,
  toggleMini,
  modal,
  closeDialog,
  notice,
  takeNoticeOffer,
  guard,
  setSettings,
  setPresets,
  removePreset,
  select,
  next,
  shift,
  shiftBack,
  stage,
  external,
  midiPorts,
  midiConnect,
  midiDisconnect,
  setPedals,
  reviewPractice,
  reviewSwitch,
  setReviewEnabled,
  openSupport,
  share,
  installedVersion,
  loadScore,
  loadSample,
  clearScore,
  importClick,
  clearClick,
  previewClick,
  clickShape,
  loadTrack,
  playTrack,
  mixTrack,
  exportClick,
  backup,
  restore,
  exportPattern,
  importPattern,
  guide,
  echo,
  apply,
  adapt,
  exportAssignment,
  loadAssignment,
  openFile,
  clearAssignment,
  filterHistory,
  exportCsv,
  openReport,
  exportReport,
  exportPeriod,
};
