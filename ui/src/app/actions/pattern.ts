// Changing the pattern: the model's rules decide, the playing engine hears the change.
import { roundTempo } from "../../model/pattern";
import * as model from "../../model/patternState";
import { addTap, tempoFromTimes } from "../../model/tapTempo";
import { action } from "../action";
import { shownTempo } from "../appState";
import { plain, pressed, tempoFree, type KeyTest } from "../keyConditions";
import { programPlays, type AppRuntime } from "../runtime";
import { playing } from "../screenState";

const TAP_NOTICE_MS = 1000;

function conditions(app: AppRuntime): model.PatchConditions {
  const { screen, practice } = app.state();
  const locked = screen.locked && (screen.view === "stage" || screen.view === "recital");
  return {
    frozen: practice.routine || practice.assignment || practice.calibrating || programPlays(app.studio) || locked,
    playing: playing(screen),
    native: app.studio.native !== null,
    bar: screen.run && screen.beat ? Math.max(0, screen.beat.bar) : 0,
    beat: screen.run && screen.beat ? screen.beat.beat : 0,
  };
}

// The new pattern is stored by the state's follower; the engine hears it here.
function apply(app: AppRuntime, change: (state: model.PatternState, conditions: model.PatchConditions) => model.PatchResult) {
  const result = change(app.state().patterns, conditions(app));
  if (result.status === "stop") app.act.notice(app.t().stop);
  if (result.status !== "applied") return result.status;
  app.dispatch({ type: "patterns", patterns: result.state });
  if (result.engine?.kind === "volume") app.studio.volume(result.state.pattern);
  else if (result.engine?.kind === "live") app.studio.change(result.state.pattern);
  return result.status;
}

export const patch = action({
  name: "patch",
  does: "Lays fields over the pattern under the model's rules; `record` false leaves the undo stack alone.",
  perform: (app, fields, record = true) => apply(app, (state, conditions) => model.patch(state, fields, conditions, record)),
});

export const edit = action({
  name: "edit",
  does: "Changes one track's fields under the model's rules.",
  perform: (app, trackIndex, fields) => apply(app, (state, conditions) => model.edit(state, trackIndex, fields, conditions)),
});

export const undo = action({
  name: "undo",
  does: "Returns to the pattern before the last recorded change.",
  perform: (app) => void apply(app, (state, conditions) => model.undo(state, conditions)),
});

export const setTempo = action({
  name: "setTempo",
  does: "Rounds the tempo and applies it when it differs from the shown tempo; true when it asked for a change.",
  perform: (app, bpm, record = true) => {
    const next = roundTempo(bpm);
    if (next === shownTempo(app.state())) return false;
    app.act.patch({ bpm: next }, record);
    return true;
  },
});

const tempoKey =
  (key: string): KeyTest =>
  (press, state) =>
    pressed(press, key) && plain(press) && tempoFree(state);

export const slower = action({
  name: "slower",
  does: "One bpm below the shown tempo.",
  key: tempoKey("ArrowLeft"),
  perform: (app) => void app.act.setTempo(shownTempo(app.state()) - 1),
});

export const faster = action({
  name: "faster",
  does: "One bpm above the shown tempo.",
  key: tempoKey("ArrowRight"),
  perform: (app) => void app.act.setTempo(shownTempo(app.state()) + 1),
});

export const tap = action({
  name: "tap",
  does: "Tap tempo: from the second tap on, the taps' tempo becomes the pattern's.",
  key: tempoKey("t"),
  perform: (app) => {
    app.memory.taps = addTap(app.memory.taps, app.effects.now());
    const tempo = tempoFromTimes(app.memory.taps);
    if (tempo === null) app.act.notice(`${app.t().tap} × 2`, TAP_NOTICE_MS);
    else app.act.patch({ bpm: tempo });
  },
});
