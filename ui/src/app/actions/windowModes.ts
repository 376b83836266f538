// The full-screen layout and the mini window, each with the host's window mode.
import { action } from "../action";
import { isFull, isStage, letter, pressed, shellKeys } from "../keyConditions";
import { programPlays } from "../runtime";

export const enterFull = action({
  name: "enterFull",
  does: "Shows the full-screen layout, locked, and asks for full screen.",
  perform: (app) => {
    app.dispatch({ type: "enterFull" });
    void app.act.guard(() => app.effects.askRecital(true));
  },
});

export const leaveFull = action({
  name: "leaveFull",
  does: "Leaves the full-screen layout for the pendulum and the window's full screen.",
  key: (press, state) => pressed(press, "Escape") && !isStage(state) && !state.dialog && isFull(state),
  perform: (app) => {
    if (app.state().screen.view !== "recital") return;
    app.dispatch({ type: "leaveFull" });
    app.memory.focusBack = null;
    void app.effects.askRecital(false).catch(() => undefined);
  },
});

export const toggleFull = action({
  name: "toggleFull",
  does: "Enters or leaves the full-screen layout.",
  key: (press, state) => pressed(press, "f", "F") && letter(press) && shellKeys(state) && !isStage(state),
  perform: (app) => (app.state().screen.view === "recital" ? app.act.leaveFull() : app.act.enterFull()),
});

export const toggleMini = action({
  name: "toggleMini",
  does: "Asks the desktop shell for the mini window or back, then shows the stage (or the pendulum) locked; not during a routine, a program or a calibration, nor twice at once.",
  key: (press, state) => pressed(press, "m", "M") && letter(press) && shellKeys(state) && !isFull(state) && (!isStage(state) || state.mini),
  perform: (app) => {
    const { practice, screen } = app.state();
    if (app.memory.miniPending || practice.routine || practice.calibrating || programPlays(app.studio)) return;
    app.memory.miniPending = true;
    const mini = !screen.mini;
    void app.act
      .guard(async () => {
        await app.effects.askMini(mini);
        app.dispatch({ type: "setMini", mini });
      })
      .finally(() => {
        app.memory.miniPending = false;
      });
  },
});
