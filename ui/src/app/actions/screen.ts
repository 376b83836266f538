// What the screen shows: tab, layout, lock, dialogs and notices, and failures reported.
import { ExplainedFailure } from "../failure";
import { action } from "../action";
import { isFull, isStage, letter, pressed, shellKeys } from "../keyConditions";
import { playing } from "../screenState";

const NOTICE_MS = 3200;

export const setTab = action({
  name: "setTab",
  does: "Shows a tab from its top.",
  perform: (app, tab) => {
    app.dispatch({ type: "showTab", tab });
    app.effects.scrollToTop();
  },
});

export const setView = action({
  name: "setView",
  does: "Shows a layout of the metronome tab; the stage and full-screen layouts set the tempo lock.",
  perform: (app, view) => app.dispatch({ type: "showView", view }),
});

export const pendulum = action({
  name: "pendulum",
  does: "Back to the pendulum layout.",
  key: (press, state) => pressed(press, "Escape") && !isStage(state) && !state.dialog && !isFull(state),
  perform: (app) => app.act.setView("pendulum"),
});

export const leaveStage = action({
  name: "leaveStage",
  does: "Leaves the stage: out of the mini window when in it, else to the pendulum layout.",
  perform: (app) => (app.state().screen.mini ? app.act.toggleMini() : app.act.setView("pendulum")),
});

export const stageEscape = action({
  name: "stageEscape",
  does: "Escape in the stage: a dialog closes and a run stops together; only a bare press leaves the stage.",
  key: (press, state) => pressed(press, "Escape") && isStage(state),
  perform: (app) => {
    const screen = app.state().screen;
    if (screen.dialog !== null) app.act.closeDialog();
    if (playing(screen)) return app.act.stop();
    if (screen.dialog === null) app.act.leaveStage();
  },
});

export const lock = action({
  name: "lock",
  does: "Sets the tempo lock of the stage and full-screen layouts.",
  perform: (app, flag) => app.dispatch({ type: "setLock", locked: flag }),
});

export const toggleLock = action({
  name: "toggleLock",
  does: "Turns the tempo lock over.",
  key: (press, state) => pressed(press, "l", "L") && letter(press) && shellKeys(state) && (isFull(state) || isStage(state)),
  perform: (app) => app.act.lock(!app.state().screen.locked),
});

export const setZoom = action({
  name: "setZoom",
  does: "Magnifies the pendulum and scale in the full-screen and mini layout.",
  perform: (app, flag) => app.dispatch({ type: "setZoom", zoom: flag }),
});

export const modal = action({
  name: "modal",
  does: "Opens the named dialog, or closes the open one for an empty name; focus returns where it was.",
  perform: (app, name) => {
    const open = app.state().screen.dialog;
    if (name === "") {
      if (open === null) return;
      app.dispatch({ type: "closeDialog" });
      const back = app.memory.focusBack;
      app.memory.focusBack = null;
      queueMicrotask(() => back?.isConnected && back.focus());
      return;
    }
    if (open === null) app.memory.focusBack = app.effects.focused();
    app.dispatch({ type: "openDialog", dialog: name });
  },
});

export const closeDialog = action({
  name: "closeDialog",
  does: "Closes the open dialog.",
  key: (press, state) => pressed(press, "Escape") && !isStage(state) && state.dialog,
  perform: (app) => app.act.modal(""),
});

export const notice = action({
  name: "notice",
  does: "Shows a short text for a while (in the open dialog, else as a toast), with a button when offered.",
  perform: (app, text, ms = NOTICE_MS, offer) => {
    clearTimeout(app.memory.noticeTimer);
    app.memory.noticeOffer = offer?.run ?? null;
    app.dispatch({ type: "showNotice", text, offer: offer?.label ?? "" });
    app.memory.noticeTimer = setTimeout(() => {
      app.memory.noticeOffer = null;
      app.dispatch({ type: "showNotice", text: "" });
    }, ms);
  },
});

export const takeNoticeOffer = action({
  name: "takeNoticeOffer",
  does: "Does what the notice's button offers, once, and hides the notice.",
  perform: (app) => {
    const run = app.memory.noticeOffer;
    if (run === null) return;
    clearTimeout(app.memory.noticeTimer);
    app.memory.noticeOffer = null;
    app.dispatch({ type: "showNotice", text: "" });
    run();
  },
});

export const guard = action({
  name: "guard",
  does: "Runs a task; a failure shows the general error text (or the words it carries), its word goes to the console, and a pending review request is dropped.",
  perform: async (app, task) => {
    try {
      await task();
    } catch (error) {
      const { name, message } = error instanceof Error ? error : { name: "Error", message: String(error) };
      console.warn(name, message);
      app.act.notice(error instanceof ExplainedFailure ? error.shown : app.t().error);
      app.effects.review.cancel();
    }
  },
});
