// The setlist controller over the application context.
import type { Studio } from "../../audio/studio";
import type { Pattern } from "../../model/pattern";
import { storePattern } from "../../storage/currentPattern";
import type { Preset } from "../../storage/presets";
import type { AppContext } from "../frame/context";
import { SetlistController } from "./setlistController";

export interface SetlistRoot {
  /** The newest application context. */
  readonly app: () => AppContext;
  readonly presets: () => readonly Preset[];
  readonly studio: Studio;
  /** Makes a pattern current directly: a setlist step bypasses the patch rules and the undo stack. */
  readonly replacePattern: (pattern: Pattern) => void;
  readonly setSong: (id: string) => void;
}

export function appSetlist({ app, presets, studio, replacePattern, setSong }: SetlistRoot): SetlistController {
  return new SetlistController({
    state: () => {
      const { screen, routine, calibrating } = app();
      return {
        presets: presets(),
        loaded: screen.song,
        stage: screen.view === "stage",
        running: screen.run || screen.starting,
        // Nothing can be assigned, paired or preparing a track.
        assignment: false,
        routine,
        pairing: false,
        backing: studio.backing,
        calibrating,
        preparing: false,
      };
    },
    showStage: () => {
      app().modal("");
      app().setTab("metro");
      app().setView("stage");
    },
    openSetlist: () => app().modal("preset"),
    closeDialog: () => app().modal(""),
    stopSilently: async () => app().stop(),
    setPattern: (pattern) => {
      replacePattern(pattern);
      try {
        storePattern(pattern);
      } catch (error) {
        console.warn((error as Error).name, (error as Error).message);
        app().notice(app().t.error);
      }
    },
    setLoaded: setSong,
    start: (pattern, program) => app().start(pattern, { program: program ?? null }),
    jump: (entry) => studio.jump(entry),
    notice: (text) => app().notice(text),
    fail: (error) => void app().guard(() => Promise.reject(error)),
    // No practice result is kept for a finished entry.
    recordEntry: () => undefined,
  });
}
