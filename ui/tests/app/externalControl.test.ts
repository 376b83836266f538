import { expect, test } from "vitest";
import { externalAction, type ExternalEvent, type ExternalState } from "../../src/app/externalControl";

const stopped: ExternalState = { view: "pendulum", dialog: false, playing: false, bpm: 120 };

test.each<[string, ExternalEvent, Partial<ExternalState>, ReturnType<typeof externalAction>]>([
  ["a stop pedal stops anywhere", { kind: "pedal", action: "stop" }, { playing: true, dialog: true }, { do: "stop" }],
  ["a start pedal starts in the stage", { kind: "pedal", action: "start" }, { view: "stage" }, { do: "start", followClock: false }],
  ["a start pedal outside the stage does nothing", { kind: "pedal", action: "start" }, {}, null],
  ["a start pedal while running does nothing", { kind: "pedal", action: "start" }, { view: "stage", playing: true }, null],
  ["a start pedal with a dialog open does nothing", { kind: "pedal", action: "start" }, { view: "stage", dialog: true }, null],
  ["next and previous shift in the stage", { kind: "pedal", action: "previous" }, { view: "stage" }, { do: "shift", n: -1 }],
  ["next shifts forward", { kind: "pedal", action: "next" }, { view: "stage", playing: true }, { do: "shift", n: 1 }],
  ["MIDI start starts on the external clock", { kind: "midiStart" }, {}, { do: "start", followClock: true }],
  ["MIDI start with a dialog open does nothing", { kind: "midiStart" }, { dialog: true }, null],
  ["MIDI start while running does nothing", { kind: "midiStart" }, { playing: true }, null],
  ["MIDI stop stops", { kind: "midiStop" }, { playing: true }, { do: "stop" }],
  ["a program change selects that preset", { kind: "program", number: 4 }, {}, { do: "select", index: 4 }],
  ["a clock tempo 0.5 away is kept", { kind: "clockTempo", bpm: 120.5 }, {}, null],
  ["a clock tempo further away is applied, rounded", { kind: "clockTempo", bpm: 131.04 }, {}, { do: "tempo", bpm: 131 }],
])("%s", (_name, event, state, expected) => {
  expect(externalAction(event, { ...stopped, ...state })).toEqual(expected);
});
