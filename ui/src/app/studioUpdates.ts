// What the application does with the audio controller's notifications, graded by the practice session.
import type { SessionUpdate } from "../session/practiceSession";
import { countEchoes } from "./actions/calibration";
import { beatsStill } from "./coachState";
import type { AppRuntime } from "./runtime";
import { concludeGuided, guidedItemChanged } from "./guidedRuns";
import { concludeTask } from "./taskRun";
import { halt } from "./actions/transport";

const DEVICE_CHANGED = 1;

const calibrating = (app: AppRuntime) => app.state().practice.calibrating;

export function onStudioUpdate(app: AppRuntime, update: SessionUpdate): void {
  switch (update.type) {
    case "beat": {
      const { type: _beat, ...beat } = update;
      app.dispatch({ type: "beat", beat });
      if (app.state().settings.vibrate && !beatsStill(app.state().coach)) app.effects.vibrate(beat.beat === 0 ? 34 : 15);
      return;
    }
    case "song":
      if (guidedItemChanged(app, update.song, update.result)) return;
      return app.setlist.songChanged(update.song, update.result);
    case "finish":
      // The calibration's three bars ran out before five consistent echoes.
      if (calibrating(app)) return app.act.endCalibration("failed");
      if (concludeGuided(app, true, false, update.at) || concludeTask(app, true, false, update.at)) return halt(app);
      return app.act.stop();
    case "adapt":
      return app.act.adapt(update.bpm);
    case "interrupted":
      if (calibrating(app)) app.act.endCalibration("failed");
      app.act.stop(true);
      if (update.packet.reason === DEVICE_CHANGED) {
        // The measured delay belonged to the old device.
        app.studio.listening.resetDelay();
        app.dispatch({ type: "measured", seconds: null });
        void app.act.listen(false);
        app.act.notice(app.t().device);
      }
      return;
    case "fault":
      if (calibrating(app)) app.act.endCalibration("failed");
      app.act.stop();
      app.act.notice(app.t().error);
      return;
    case "hit":
      return app.dispatch({ type: "hit", hit: { ms: update.ms, bpm: update.bpm } });
    case "level":
      app.dispatch({ type: "level", rms: update.rms });
      return countEchoes(app);
    case "calibrated":
      app.dispatch({ type: "measured", seconds: update.offset });
      if (calibrating(app)) app.act.endCalibration("done");
      return;
    case "pitch":
      return app.dispatch({ type: "pitch", hz: update.hz });
    case "estimate":
      return app.dispatch({ type: "estimate", bpm: update.bpm });
    case "pedal":
      return app.act.external({ kind: "pedal", action: update.action });
    case "clock":
      return app.act.external({ kind: "clockTempo", bpm: update.bpm });
    case "transport":
      return app.act.external({ kind: update.start ? "midiStart" : "midiStop" });
    case "preset":
      return app.act.external({ kind: "program", number: update.program });
    case "device":
      app.dispatch({ type: "mic", mode: 0 });
      app.dispatch({ type: "measured", seconds: null });
      if (calibrating(app)) return app.act.endCalibration("device");
      app.act.notice(app.t().device);
      return;
  }
}
