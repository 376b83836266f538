// The application context every screen reads: the current state and the registered actions.
// Screens import this module's types only.
import type { StartOptions, Studio } from "../audio/studio";
import type { PracticeSession } from "../session/practiceSession";
import type { Pattern, Track } from "../model/pattern";
import type { SessionResult } from "../practice/segment";
import type { SessionRecord } from "../practice/record";
import type { PatchResult } from "../model/patternState";
import type { ReadMeter } from "../lens/markingChange";
import type { Preset } from "../storage/presets";
import type { MidiPorts } from "../host/midiRequests";
import type { Pedals, Settings } from "../storage/settings";
import type { Texts } from "../texts";
import type { SupportKind } from "./effects";
import type { ExternalEvent } from "./externalControl";
import type { Probe } from "./listeningState";
import type { CatalogueKind } from "../model/catalogue";
import type { RoutinePlan } from "../practice/routinePlan";
import type { Assignment, TaskInfo } from "../practice/guidedRecord";
import type { HistoryChange } from "./historyState";
import type { DialogName, ScreenState, Tab, View } from "./screenState";
import type { AppState } from "./appState";

export type { DialogName, ScreenState, Tab, View };

/** The registered actions, bound to the application; each is described where it is registered. */
/** A notice's one button: its label and what it does. */
export interface NoticeOffer {
  readonly label: string;
  readonly run: () => void;
}

export interface AppOperations {
  patch(fields: Partial<Pattern>, record?: boolean): PatchResult["status"];
  edit(trackIndex: number, fields: Partial<Track>): PatchResult["status"];
  undo(): void;
  setTempo(bpm: number, record?: boolean): boolean;
  applyReading(bpm: number, meter: ReadMeter | null): boolean;
  slower(): void;
  faster(): void;
  tap(): void;
  gradeTap(): void;
  listen(on: boolean): Promise<void>;
  tune(on: boolean): Promise<void>;
  setTuning(tuning: number): void;
  setString(string: number): void;
  referenceTone(): Promise<void>;
  watchMotion(video: HTMLVideoElement | null): Promise<void>;
  resetMotion(): void;
  motionListen(on: boolean): Promise<void>;
  calibrate(): Promise<void>;
  endCalibration(probe: Exclude<Probe, "" | "ready" | "listening">): void;
  setCalibrationKeep(keep: boolean): void;
  start(pattern?: Pattern, options?: StartOptions): Promise<boolean>;
  stop(silent?: boolean): void;
  recordPractice(result: SessionResult, ending: PracticeEnding): Promise<void>;
  transport(): void;
  setTab(tab: Tab): void;
  setView(view: View): void;
  pendulum(): void;
  leaveStage(): void;
  stageEscape(): void;
  lock(flag: boolean): void;
  toggleLock(): void;
  setZoom(flag: boolean): void;
  enterFull(): void;
  leaveFull(): void;
  toggleFull(): void;
  toggleMini(): void;
  modal(name: DialogName | ""): void;
  closeDialog(): void;
  notice(text: string, ms?: number, offer?: NoticeOffer): void;
  takeNoticeOffer(): void;
  guard(action: () => unknown): Promise<void>;
  setSettings(change: Partial<Settings>): boolean;
  setPresets(list: readonly Preset[]): boolean;
  removePreset(index: number): void;
  select(index: number): void;
  next(): void;
  shift(n: number): void;
  shiftBack(): void;
  stage(index?: number): void;
  external(event: ExternalEvent): void;
  midiPorts(): Promise<MidiPorts | null>;
  midiConnect(source: number, target: number, kept: () => boolean): Promise<void>;
  midiDisconnect(): void;
  setPedals(pedals: Pedals): boolean;
  reviewPractice(): Promise<void>;
  reviewSwitch(): Promise<boolean | null>;
  setReviewEnabled(on: boolean): Promise<void>;
  openSupport(kind: SupportKind): Promise<void>;
  share(): Promise<boolean>;
  installedVersion(): Promise<ShownVersion>;
  loadScore(file: File): Promise<void>;
  loadSample(index: number): Promise<void>;
  clearScore(): void;
  importClick(file: File): Promise<void>;
  clearClick(): void;
  previewClick(): Promise<void>;
  clickShape(key: string): Promise<ClickShape | null>;
  loadTrack(file: File, signal?: AbortSignal): Promise<BackingTrackState | null>;
  playTrack(track: BackingTrackState, signal?: AbortSignal): Promise<boolean>;
  mixTrack(level: number, click: number): void;
  exportClick(format: ClickFormat, bars: number): Promise<void>;
  backup(): Promise<void>;
  restore(file: Blob): Promise<void>;
  exportPattern(): Promise<void>;
  importPattern(file: Blob): Promise<void>;
  guide(plan: RoutinePlan): Promise<boolean>;
  echo(kind: CatalogueKind, index: number): Promise<boolean>;
  apply(pattern: Pattern, task?: Assignment): Promise<boolean>;
  adapt(bpm: number): void;
  exportAssignment(goal: AssignmentGoal): Promise<void>;
  loadAssignment(file: File): Promise<void>;
  clearAssignment(): void;
  openFile(file: File): Promise<void>;
  filterHistory(change: HistoryChange): void;
  exportCsv(): Promise<void>;
  openReport(report: { readonly id: string }): Promise<void>;
  exportReport(report: { readonly id: string; readonly format: ReportFormat }): Promise<void>;
  exportPeriod(period: { readonly records: readonly SessionRecord[]; readonly days: readonly string[] | null }): Promise<void>;
}

/** What a teacher sets for a new assignment; its identifier and tempo come with the export. */
export type AssignmentGoal = Pick<Assignment, "title" | "bars" | "goal">;

/** A record's report as a picture or as a one-page PDF. */
export type ReportFormat = "png" | "pdf";

/** How a run or setlist item ended, for its record. */
export interface PracticeEnding {
  /** The pattern played. */
  readonly pattern: Pattern;
  /** The setlist item or preset played, empty for none. */
  readonly song: string;
  /** No result dialog and no rating request: a setlist item moving on, a stage run, an interruption, a preset picked while playing. */
  readonly silent: boolean;
  readonly backing: boolean;
  /** An assignment's run: what it completed and met. */
  readonly task?: TaskInfo;
}

/** A stored own click as the editor draws it: its length and its loudness in bars of 0..1. */
export interface ClickShape {
  readonly ms: number;
  readonly bars: readonly number[];
}

/** A loaded backing track and what the card has set for it. */
export interface BackingTrackState {
  readonly name: string;
  /** Decoded at the web host's rate `hz`; `duration` in seconds. */
  readonly buffer: AudioBuffer;
  readonly hz: number;
  readonly duration: number;
  /** 240 values 0..1. */
  readonly peaks: readonly number[];
  /** The tempo was found in the track (else `bpm` is the pattern's). */
  readonly detected: boolean;
  readonly bpm: number;
  /** Seconds of the first beat. */
  readonly first: number;
  readonly confidence: number;
  /** Start bar (0 first), bars per cycle, beats per bar. */
  readonly from: number;
  readonly bars: number;
  readonly meter: number;
  readonly loop: boolean;
  /** 0.5..1.5. */
  readonly speed: number;
  /** Click and track levels, 0..1. */
  readonly click: number;
  readonly level: number;
}

/** The click of a pattern as rendered audio or as MIDI notes. */
export type ClickFormat = "wav" | "midi";

/** The version the settings show; a null version shows the built-in one. */
export interface ShownVersion {
  readonly version: string | null;
  readonly build: string | null;
}

/** The state as the screens read it: all of it but the undo stack, whose pattern is `pattern`. */
export type ShownState = Omit<AppState, "patterns">;

export interface AppContext extends AppOperations, ShownState {
  readonly t: Texts;
  readonly pattern: Pattern;
  /** The tempo shown and stepped: the beat's while a trainer or a map moves it, else the pattern's. */
  readonly shownTempo: number;
  readonly studio: Studio;
  readonly session: PracticeSession;
  /** The desktop shell's bridge is in the page. */
  readonly desktop: boolean;
  /** The page has MIDI ports: the desktop host's or the browser's. */
  readonly midi: boolean;
  /** A setlist program or a backing track is playing. */
  readonly program: boolean;
  readonly canUndo: boolean;
  /** Sample rate of the web host's audio context, once it has one. */
  webRate(): number | null;
}
