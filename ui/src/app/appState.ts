// The whole state of the application: the screen, the pattern with its undo stack, the stored
// settings and presets, the practice side's activities and the tuner; one pure reducer over them.
import type { Pattern } from "../model/pattern";
import type { SessionRecord } from "../practice/record";
import type { Hit } from "../practice/grading";
import type { PatternState } from "../model/patternState";
import type { Preset } from "../storage/presets";
import type { Settings } from "../storage/settings";
import { listeningReducer, quietListening, type ListeningChange, type ListeningState } from "./listeningState";
import { idlePractice, type PracticeState } from "./practiceSeam";
import { coachReducer, guided, idleCoach, type CoachChange, type CoachState } from "./coachState";
import { initialScreen, screenReducer, type ScreenChange, type ScreenState } from "./screenState";
import { initialTuner, tunerReducer, type TunerChange, type TunerState } from "./tunerState";
import { historyReducer, type HistoryChange } from "./historyState";
import { idleMotion, motionReducer, type MotionChange, type MotionState } from "./motionState";
import { initialHistoryFilter, type HistoryFilter } from "../history/historyFilter";

export interface AppState {
  readonly screen: ScreenState;
  readonly patterns: PatternState;
  readonly settings: Settings;
  readonly presets: readonly Preset[];
  readonly practice: PracticeState;
  readonly listening: ListeningState;
  readonly tuner: TunerState;
  readonly coach: CoachState;
  readonly historyFilter: HistoryFilter;
  readonly motion: MotionState;
}

export type AppChange =
  | ScreenChange
  | ListeningChange
  | TunerChange
  | CoachChange
  | HistoryChange
  | MotionChange
  /** A pattern change the model accepted, with its undo stack. */
  | { readonly type: "patterns"; readonly patterns: PatternState }
  /** A pattern made current directly (a setlist step): the undo stack stays. */
  | { readonly type: "replacePattern"; readonly pattern: Pattern }
  | { readonly type: "settings"; readonly settings: Settings }
  | { readonly type: "presets"; readonly presets: readonly Preset[] }
  | { readonly type: "calibrating"; readonly on: boolean }
  /** A note was graded during a run. */
  | { readonly type: "hit"; readonly hit: Hit }
  /** The archive's full list, newest first. */
  | { readonly type: "history"; readonly history: readonly SessionRecord[] }
  /** A run's record for the result dialog. */
  | { readonly type: "practiceResult"; readonly result: SessionRecord };

export function initialAppState(
  patterns: PatternState,
  settings: Settings,
  presets: readonly Preset[],
  screen: ScreenState = initialScreen,
  history: readonly SessionRecord[] = [],
): AppState {
  return { screen, patterns, settings, presets, practice: { ...idlePractice, history }, listening: quietListening, tuner: initialTuner, coach: idleCoach, historyFilter: initialHistoryFilter, motion: idleMotion };
}

export function appReducer(state: AppState, change: AppChange): AppState {
  switch (change.type) {
    case "patterns":
      return { ...state, patterns: change.patterns };
    case "replacePattern":
      return { ...state, patterns: { ...state.patterns, pattern: change.pattern } };
    case "settings":
      return { ...state, settings: change.settings };
    case "presets":
      return { ...state, presets: change.presets };
    case "hit":
      return { ...state, practice: { ...state.practice, hit: change.hit } };
    case "history":
      return { ...state, practice: { ...state.practice, history: change.history } };
    case "practiceResult":
      // The report of a run replaces a routine's summary.
      return { ...state, practice: { ...state.practice, result: change.result }, coach: { ...state.coach, summary: null } };
    case "routine":
    case "exercise":
    case "summary":
    case "assignment":
    case "task": {
      const coach = coachReducer(state.coach, change);
      return { ...state, coach, practice: { ...state.practice, routine: guided(coach), assignment: coach.task !== null } };
    }
    case "historyPeriod":
    case "historyInstrument":
    case "historyPiece":
    case "historyDay":
    case "historyPage":
      return { ...state, historyFilter: historyReducer(state.historyFilter, change) };
    case "motionCamera":
    case "motionStroke":
    case "motionFps":
    case "motionReset":
      return { ...state, motion: motionReducer(state.motion, change) };
    case "calibrating":
      return { ...state, practice: { ...state.practice, calibrating: change.on } };
    case "tuning":
    case "string":
      return { ...state, tuner: tunerReducer(state.tuner, change) };
    case "mic":
    case "level":
    case "pitch":
    case "estimate":
    case "probe":
    case "keep":
    case "counted":
    case "measured":
    case "midi":
      return { ...state, listening: listeningReducer(state.listening, change) };
    case "stopped":
      return { ...state, screen: screenReducer(state.screen, change), practice: state.practice.hit ? { ...state.practice, hit: null } : state.practice };
    default: {
      const screen = screenReducer(state.screen, change);
      return screen === state.screen ? state : { ...state, screen };
    }
  }
}

/** The tempo shown and stepped: the beat's while a trainer or a map moves it, else the pattern's. */
export function shownTempo({ screen, patterns: { pattern } }: Pick<AppState, "screen" | "patterns">): number {
  const moving = pattern.map.length > 0 || pattern.ramp !== 0;
  return screen.run && screen.beat && moving ? screen.beat.bpm : pattern.bpm;
}

/** The page is busy (the review scheduler waits): a layout, playback, a dialog, a notice or the tuner holds it. */
export function busy({ screen }: AppState): boolean {
  return screen.view === "recital" || screen.view === "stage" || screen.starting || screen.run || screen.dialog !== null || screen.notice !== "" || screen.tab === "tuner";
}
