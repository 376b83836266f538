// What a registered action works with: the state and its changes, the other actions, the audio
// controller, the setlist and the outside world.
import type { Studio } from "../audio/studio";
import type { SessionRecord } from "../practice/record";
import type { PracticeSession } from "../session/practiceSession";
import type { PracticeArchive } from "../storage/archive";
import type { Texts } from "../texts";
import type { AppChange, AppState } from "./appState";
import type { AppOperations } from "./context";
import type { AppEffects, FocusTarget } from "./effects";
import type { MotionWatch } from "./motionWatch";
import type { SetlistController } from "./setlistController";

export interface AppRuntime {
  /** The current state; read again after every await, since it may have changed meanwhile. */
  state(): AppState;
  dispatch(change: AppChange): void;
  subscribe(listener: (state: AppState, previous: AppState) => void): () => void;
  /** The texts of the current language. */
  t(): Texts;
  /** The registered actions bound to this application, for actions built on others. */
  readonly act: AppOperations;
  readonly studio: Studio;
  /** The practice side of the studio's runs: grading, the adaptive trainer, play-back exercises. */
  readonly session: PracticeSession;
  readonly setlist: SetlistController;
  readonly effects: AppEffects;
  readonly memory: ActionMemory;
  /** Where practice records are stored. */
  readonly archive: PracticeArchive<SessionRecord>;
}

/** What actions keep between calls, beside the state the screen shows. */
export interface ActionMemory {
  /** Recent tap times, seconds on the page's clock. */
  taps: readonly number[];
  noticeTimer: ReturnType<typeof setTimeout> | undefined;
  /** What the shown notice's button does. */
  noticeOffer: (() => void) | null;
  /** Focused before the open dialog; it gets the focus back when the dialog closes. */
  focusBack: FocusTarget | null;
  /** A mini window change is on its way. */
  miniPending: boolean;
  /** The motion view's camera watch, once the view was used. */
  motion: MotionWatch | null;
}

export function freshMemory(): ActionMemory {
  return { taps: [], noticeTimer: undefined, noticeOffer: null, focusBack: null, miniPending: false, motion: null };
}

/** A setlist program or a backing track plays: the pattern is not the user's to change. */
export function programPlays(studio: Studio): boolean {
  return studio.program !== null || studio.backing;
}
