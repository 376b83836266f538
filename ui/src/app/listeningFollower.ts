// The listening room follows the state: the instrument analysed and whether headphones are worn
// come from the settings; the calibration dialog opens its probe and, closing, ends its run.
import type { AppState } from "./appState";
import type { AppRuntime } from "./runtime";

export function followListening(app: AppRuntime): () => void {
  const room = app.studio.listening;
  const follow = (state: AppState, previous: AppState | null) => {
    const { headphones, instrument } = state.settings;
    room.headphones = headphones;
    room.selectInstrument(instrument);
    const open = state.screen.dialog === "cal";
    const wasOpen = previous?.screen.dialog === "cal";
    if (open && !wasOpen && state.listening.probe === "") app.dispatch({ type: "probe", probe: "ready" });
    if (!open && wasOpen) {
      if (state.practice.calibrating) app.act.endCalibration("failed");
      app.dispatch({ type: "probe", probe: "" });
    }
    // Echoes keep refining the measurement during practice; a reset forgets it.
    const measured = room.measured?.seconds ?? null;
    if (measured !== app.state().listening.measured) app.dispatch({ type: "measured", seconds: measured });
  };
  follow(app.state(), null);
  return app.subscribe(follow);
}
