// The motion view: its camera's frames watched for downstrokes, its counts, and its own switch of
// the microphone, which closing the view turns off again.
import { action } from "../action";
import { MotionWatch } from "../motionWatch";
import type { AppRuntime } from "../runtime";
import { playing } from "../screenState";

export function motionWatch(app: AppRuntime): MotionWatch {
  app.memory.motion ??= new MotionWatch(app);
  return app.memory.motion;
}

export const watchMotion = action({
  name: "watchMotion",
  does: "Watches the motion view's live camera with a fresh tracker and counts, or stops watching (null).",
  perform: (app, video) => app.act.guard(() => motionWatch(app).watch(video)),
});

export const resetMotion = action({
  name: "resetMotion",
  does: "Starts the motion counts again with a fresh tracker; only with the camera on and nothing playing.",
  perform: (app) => {
    const { motion, screen } = app.state();
    if (!motion.camera || playing(screen)) return;
    motionWatch(app).reset();
  },
});

export const motionListen = action({
  name: "motionListen",
  does: "The motion view's Listen & analyze switch: opens or closes the microphone for onsets, remembering that the view opened it.",
  perform: async (app, on) => {
    const watch = motionWatch(app);
    watch.openedMic = on && app.studio.listening.listen !== 1;
    await app.act.listen(on);
  },
});

/** Closing the view: a run stops silently, the view's microphone closes and the camera is let go. */
export function leaveMotion(app: AppRuntime): void {
  const watch = motionWatch(app);
  if (playing(app.state().screen)) app.act.stop(true);
  watch.halt();
  app.dispatch({ type: "motionCamera", on: false });
  app.dispatch({ type: "motionReset" });
  if (watch.openedMic) {
    watch.openedMic = false;
    void app.act.listen(false);
  }
}
