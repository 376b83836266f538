// The tuner tab: its tuning and string, listening for pitch, and the reference tone.
import { referenceFrequency } from "../../practice/tuner";
import { action } from "../action";
import { openMicrophone } from "./listening";

const pitchMode = 2;

export const setTuning = action({
  name: "setTuning",
  does: "Chooses the tuner's tuning by its index; the string goes back to Auto.",
  perform: (app, tuning) => app.dispatch({ type: "tuning", tuning }),
});

export const setString = action({
  name: "setString",
  does: "Chooses a string of the tuning as the tuner's target (from 1), or Auto (0).",
  perform: (app, string) => app.dispatch({ type: "string", string }),
});

export const tune = action({
  name: "tune",
  does: "Listens for pitch (on) or closes the microphone; a refusal shows the error text.",
  perform: (app, on) => openMicrophone(app, on ? pitchMode : 0),
});

export const referenceTone = action({
  name: "referenceTone",
  does: "Plays the chosen string's note (A4 on Auto) as a reference tone.",
  perform: (app) =>
    app.act.guard(() => {
      const { tuner, settings } = app.state();
      return app.studio.tone(referenceFrequency(tuner.tuning, tuner.string, settings.a4));
    }),
});
