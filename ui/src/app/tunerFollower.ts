// The microphone follows the tuner tab: entering it while listening for onsets listens for pitch
// instead, and leaving it while listening for pitch closes the microphone.
import type { AppState } from "./appState";
import type { AppRuntime } from "./runtime";

const onsetMode = 1;
const pitchMode = 2;

export function followTuner(app: AppRuntime): () => void {
  const room = app.studio.listening;
  return app.subscribe((state: AppState, previous: AppState) => {
    const shown = state.screen.tab === "tuner";
    if (shown === (previous.screen.tab === "tuner")) return;
    if (shown && room.listen === onsetMode) void app.act.tune(true);
    if (!shown && (room.listen === pitchMode || room.requesting === pitchMode)) void app.act.tune(false);
  });
}
