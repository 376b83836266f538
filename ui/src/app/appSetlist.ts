// The setlist controller over the application: its state, and the actions its steps take.
import { SetlistController } from "./setlistController";
import type { AppRuntime } from "./runtime";
import { playing } from "./screenState";

/** `app` is read at every step: the controller is made before the application is complete. */
export function appSetlist(app: () => AppRuntime): SetlistController {
  return new SetlistController({
    state: () => {
      const { screen, presets, practice } = app().state();
      return {
        presets,
        loaded: screen.song,
        stage: screen.view === "stage",
        running: playing(screen),
        assignment: practice.assignment,
        routine: practice.routine,
        pairing: practice.pairing,
        backing: app().studio.backing,
        calibrating: practice.calibrating,
        preparing: practice.preparing,
      };
    },
    showStage: () => {
      const { act } = app();
      act.closeDialog();
      act.setTab("metro");
      act.setView("stage");
    },
    openSetlist: () => app().act.modal("preset"),
    closeDialog: () => app().act.closeDialog(),
    stopSilently: async () => app().act.stop(true),
    // Stored by the state's follower, like every current pattern.
    setPattern: (pattern) => app().dispatch({ type: "replacePattern", pattern }),
    setLoaded: (song) => app().dispatch({ type: "loadSong", song }),
    start: (pattern, program) => app().act.start(pattern, { program: program ?? null }),
    jump: (entry) => app().studio.jump(entry),
    notice: (text) => app().act.notice(text),
    fail: (error) => void app().act.guard(() => Promise.reject(error)),
    recordEntry: (entry, result) => void app().act.recordPractice(result, { pattern: entry.p, song: entry.id, silent: true, backing: false }),
  });
}
