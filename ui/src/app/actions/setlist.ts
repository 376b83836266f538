// The setlist operations, and what a pedal or a MIDI message asks for.
import { action } from "../action";
import { externalAction } from "../externalControl";
import { isFull, isStage, plain, pressed } from "../keyConditions";
import { playing } from "../screenState";

export const select = action({
  name: "select",
  does: "Loads the preset at an index (within a playing program: jumps to it).",
  perform: (app, index) => void app.setlist.select(index),
});

export const next = action({
  name: "next",
  does: "The next setlist entry (in the stage: shift by one); with no presets, opens the setlist.",
  key: (press, state) => pressed(press, "PageDown") && plain(press) && !state.dialog && !isFull(state),
  perform: (app) => void app.setlist.next(),
});

export const shift = action({
  name: "shift",
  does: "The setlist entry n places from the loaded one, nothing past either end.",
  perform: (app, n) => void app.setlist.shift(n),
});

export const shiftBack = action({
  name: "shiftBack",
  does: "The setlist entry before the loaded one.",
  key: (press, state) => pressed(press, "PageUp") && isStage(state) && !state.dialog,
  perform: (app) => app.act.shift(-1),
});

export const stage = action({
  name: "stage",
  does: "Shows the stage layout; with an index, plays the setlist from there as a program.",
  perform: (app, index) => void app.setlist.stage(index),
});

export const external = action({
  name: "external",
  does: "A pedal, MIDI transport, program change or clock tempo from the MIDI side.",
  perform: (app, event) => {
    const { screen, patterns } = app.state();
    const asked = externalAction(event, { view: screen.view, dialog: screen.dialog !== null, playing: playing(screen), bpm: patterns.pattern.bpm });
    if (asked === null) return;
    if (asked.do === "stop") app.act.stop();
    else if (asked.do === "start") {
      if (app.effects.midi) app.effects.midi.pulses.following = asked.followClock;
      void app.act.start();
    }
    else if (asked.do === "shift") app.act.shift(asked.n);
    else if (asked.do === "select") app.act.select(asked.index);
    else app.act.patch({ bpm: asked.bpm });
  },
});
