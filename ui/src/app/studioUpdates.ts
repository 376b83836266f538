// What the application does with the audio controller's notifications.
import type { StudioUpdate } from "../audio/studio";
import { gradeTaps } from "./practiceSeam";
import type { AppRuntime } from "./runtime";

const DEVICE_CHANGED = 1;

export function onStudioUpdate(app: AppRuntime, update: StudioUpdate): void {
  switch (update.type) {
    case "beat": {
      const { type: _beat, ...beat } = update;
      app.dispatch({ type: "beat", beat });
      if (app.state().settings.vibrate) app.effects.vibrate(beat.beat === 0 ? 34 : 15);
      return;
    }
    case "song":
      return app.setlist.songChanged(update.song);
    case "finish":
      return app.act.stop();
    case "interrupted":
      app.act.stop();
      if (update.packet.reason === DEVICE_CHANGED) app.act.notice(app.t().device);
      return;
    case "fault":
      app.act.stop();
      app.act.notice(app.t().error);
      return;
    case "note":
      for (const listener of gradeTaps) listener(update.time);
      return;
    case "level":
      return app.dispatch({ type: "level", rms: update.rms });
    case "estimate":
      return app.dispatch({ type: "estimate", bpm: update.bpm });
    case "device":
      app.dispatch({ type: "mic", mode: 0 });
      app.act.notice(app.t().device);
      return;
  }
}
