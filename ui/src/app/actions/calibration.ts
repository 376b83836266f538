// The latency calibration: three bars of the plain click at 90 BPM while the microphone listens for
// their echoes; five consistent echo delays make the measurement.
import { defaultPattern, type Pattern } from "../../model/pattern";
import { action } from "../action";
import type { AppRuntime } from "../runtime";
import { playing } from "../screenState";

const calibrationTempo = 90;
const calibrationBars = 3;

function calibrationPattern(headphones: boolean): Pattern {
  return { ...defaultPattern(), bpm: calibrationTempo, end: calibrationBars, count: 0, volume: headphones ? 0.32 : 0.72, mute: false };
}

function mayCalibrate(app: AppRuntime): boolean {
  const { screen, practice } = app.state();
  return !playing(screen) && !practice.pairing && !practice.preparing && !practice.calibrating;
}

export const calibrate = action({
  name: "calibrate",
  does: "Runs a latency calibration, unless something plays or starts, pairing, a backing track or another calibration is under way.",
  perform: async (app) => {
    if (!mayCalibrate(app)) return;
    const room = app.studio.listening;
    room.resetDelay();
    room.calibrating = true;
    app.dispatch({ type: "measured", seconds: null });
    app.dispatch({ type: "calibrating", on: true });
    app.dispatch({ type: "probe", probe: "listening" });
    let started = false;
    try {
      const opened = await room.setMic(1, "Piano");
      if (!opened || room.pageHidden()) return app.act.endCalibration("failed");
      app.dispatch({ type: "mic", mode: room.listen });
      if (!app.state().practice.calibrating) return;
      app.dispatch({ type: "starting" });
      started = await app.studio.start(calibrationPattern(app.state().settings.headphones));
    } catch {
      app.dispatch({ type: "startSettled", started: false });
      return app.act.endCalibration("permission");
    }
    app.dispatch({ type: "startSettled", started });
    // Ended while the run was opening: the ending's stop already settled it.
    if (!app.state().practice.calibrating) return;
    if (!started) app.act.endCalibration("failed");
  },
});

export const endCalibration = action({
  name: "endCalibration",
  does: "Ends a running calibration in the given state; once done with the keep switch on, the microphone stays on for practice.",
  perform: (app, probe) => {
    const room = app.studio.listening;
    if (!app.state().practice.calibrating) return;
    // Stopped while still calibrating: the calibration's clicks are no practice to record.
    app.act.stop();
    room.calibrating = false;
    app.dispatch({ type: "calibrating", on: false });
    app.dispatch({ type: "probe", probe });
    const { listening, settings } = app.state();
    if (probe === "done" && listening.keep && !room.pageHidden() && room.listen === 1) {
      room.times = [];
      room.micInstrument = settings.instrument;
      room.configureInput();
      app.act.setTab("metro");
    } else void app.act.listen(false);
    if (probe !== "done") {
      room.resetDelay();
      app.dispatch({ type: "measured", seconds: null });
    }
  },
});

export const setCalibrationKeep = action({
  name: "setCalibrationKeep",
  does: "The calibration's keep switch: whether the microphone stays on for practice once it is done.",
  perform: (app, keep) => app.dispatch({ type: "keep", keep }),
});

/** The calibration's readout follows the consistent echo delays counted so far. */
export function countEchoes(app: AppRuntime): void {
  if (app.state().practice.calibrating) app.dispatch({ type: "counted", counted: Math.min(4, app.studio.listening.reference.stable.length) });
}
