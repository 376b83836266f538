// The motion view follows the application: a start while its camera is on begins fresh counts, and
// closing the view, however it closes, ends what the view began.
import { leaveMotion, motionWatch } from "./actions/motion";
import type { AppState } from "./appState";
import type { AppRuntime } from "./runtime";

export function followMotion(app: AppRuntime): () => void {
  return app.subscribe((state: AppState, previous: AppState) => {
    if (previous.screen.dialog === "motion" && state.screen.dialog !== "motion") return leaveMotion(app);
    if (state.motion.camera && state.screen.starting && !previous.screen.starting) motionWatch(app).reset();
  });
}
