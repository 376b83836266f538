// The separately loaded module: dialog bodies and the tabs other than the metronome. Each feature
// adds its own entry here.
import type { ComponentType } from "preact";
import { CalibrationPanel } from "../calibration/CalibrationPanel";
import { CollectionDialog } from "../collection/CollectionDialog";
import { RhythmEditor } from "../editor/RhythmEditor";
import type { DialogName, Tab } from "../../app/context";
import { PhotoDialog } from "../photo/PhotoDialog";
import { RhythmDialog } from "../rhythm/RhythmDialog";
import { SetlistPanel } from "../setlist/SetlistPanel";
import { SettingsPanel } from "../settings/SettingsPanel";
import { TunerTab } from "../tuner/TunerTab";
import { PracticeTab } from "../practice/PracticeTab";
import { ReportDialog } from "../practice/ReportDialog";
import { MotionDialog } from "../practice/MotionDialog";
import { HistoryTab } from "../history/HistoryTab";

export const dialogBodies: Partial<Record<DialogName, ComponentType>> = {
  rhythm: RhythmDialog,
  editor: RhythmEditor,
  boutique: CollectionDialog,
  preset: SetlistPanel,
  settings: SettingsPanel,
  photo: PhotoDialog,
  cal: CalibrationPanel,
  result: ReportDialog,
  motion: MotionDialog,
};

export const tabPanels: Partial<Record<Exclude<Tab, "metro">, ComponentType>> = {
  practice: PracticeTab,
  tuner: TunerTab,
  history: HistoryTab,
};

/** The rhythm editor shown as a card in the studio layout. */
export const editorCard: { current: ComponentType | null } = { current: RhythmEditor };
