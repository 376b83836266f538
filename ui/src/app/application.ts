// The application: its store, the registered actions bound to it, the audio controller and the
// setlist, and the context the screens read.
import type { Studio, StudioUpdate } from "../audio/studio";
import { PracticeSession } from "../session/practiceSession";
import type { SessionRecord } from "../practice/record";
import type { ArchiveCallbacks, PracticeArchive } from "../storage/archive";
import { texts } from "../texts";
import { appActions } from "./actions/registry";
import { appReducer, shownTempo, type AppState } from "./appState";
import { appSetlist } from "./appSetlist";
import type { AppContext, AppOperations, ShownState } from "./context";
import type { AppEffects } from "./effects";
import { freshMemory, programPlays, type AppRuntime } from "./runtime";
import { followListening } from "./listeningFollower";
import { followTuner } from "./tunerFollower";
import { followMotion } from "./motionFollower";
import { followState } from "./stateFollower";
import { createStore } from "./store";
import { onStudioUpdate } from "./studioUpdates";
import { ARCHIVE_ERROR_MS, archiveCallbacks } from "./archiveCallbacks";

export interface AppSetup {
  readonly state: AppState;
  readonly effects: AppEffects;
  /** The page whose document follows the settings; null where there is none. */
  readonly document: Document | null;
  /** Builds the audio controller around the application's handler of its notifications. */
  studio(updates: (update: StudioUpdate) => void): Studio;
  /** Builds the practice archive around the application's callbacks. */
  archive(callbacks: ArchiveCallbacks<SessionRecord>): PracticeArchive<SessionRecord>;
}

export interface Application extends AppRuntime {
  /** The context the screens get for this state. */
  context(state: AppState): AppContext;
}

function shownState({ patterns: _undoStack, ...shown }: AppState): ShownState {
  return shown;
}

function bind(app: () => AppRuntime): AppOperations {
  const operations: Record<string, unknown> = {};
  for (const [name, unit] of Object.entries(appActions)) {
    operations[name] = (...args: unknown[]) => (unit.perform as (app: AppRuntime, ...args: unknown[]) => unknown)(app(), ...args);
  }
  return operations as unknown as AppOperations;
}

export function createApplication(setup: AppSetup): Application {
  const store = createStore(appReducer, setup.state);
  // The studio's news goes through the practice session, which grades it, to the application.
  const studio = setup.studio((update) => session.take(update));
  const session = new PracticeSession(studio, (update) => onStudioUpdate(runtime, update));
  const runtime: Application = {
    state: store.state,
    dispatch: store.dispatch,
    subscribe: store.subscribe,
    t: () => texts(store.state().settings.lang),
    act: bind(() => runtime),
    studio,
    session,
    setlist: appSetlist(() => runtime),
    effects: setup.effects,
    memory: freshMemory(),
    archive: setup.archive(archiveCallbacks(() => runtime)),
    context: (state) => ({
      ...runtime.act,
      ...shownState(state),
      t: texts(state.settings.lang),
      pattern: state.patterns.pattern,
      shownTempo: shownTempo(state),
      studio: runtime.studio,
      session: runtime.session,
      desktop: setup.effects.desktop,
      midi: setup.effects.midi !== null,
      program: programPlays(runtime.studio),
      canUndo: state.patterns.undo.length > 0,
      webRate: setup.effects.webRate,
    }),
  };
  followState(runtime, setup.document);
  followListening(runtime);
  followTuner(runtime);
  followMotion(runtime);
  void runtime.archive.load().catch(() => runtime.act.notice(runtime.t().error, ARCHIVE_ERROR_MS));
  return runtime;
}
