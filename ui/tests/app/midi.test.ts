import { expect, test } from "vitest";
import { MidiPulses } from "../../src/audio/midiPulses";
import type { PageMidi } from "../../src/app/effects";
import { MidiAdapter } from "../../src/host/midiAdapter";
import { settle } from "../audio/scripted";
import { ScriptedService } from "../midi/scriptedService";
import { testApplication } from "./testApplication";

function withMidi(hidden = false) {
  const service = new ScriptedService();
  const adapter = new MidiAdapter(service.call, () => 0);
  const midi: PageMidi = { adapter, pulses: new MidiPulses(() => null, { page: () => 0, host: () => 0 }, () => false), hidden: () => hidden };
  const setup = testApplication({ midi });
  // A message of the open session, as the host's events channel delivers it.
  const message = (word: number, elapsed = 1) => service.events?.({ id: 7, closed: false, elapsed, word });
  return { ...setup, service, adapter, message };
}

test("a connected input steers the metronome: pedal stop stops, a clock sets the tempo, transport starts", async () => {
  const { app, message, screen, pattern } = withMidi();
  await app.act.midiConnect(1, 0, () => true);
  expect(app.state().listening.midi).toEqual({ source: 1, target: 0 });

  await app.act.start();
  expect(screen().run).toBe(true);
  message(0xb0517f);  // controller 81, the stop pedal, pressed
  expect(screen().run).toBe(false);

  for (let i = 0; i < 25; i++) message(0xf80000, 100 + 20 * i);
  expect(pattern().bpm).toBe(125);

  message(0xfa0000);
  await settle();
  expect(screen().run).toBe(true);
  message(0xfc0000);
  expect(screen().run).toBe(false);
});

test("a note-on of a run is a played note on the player's clock, handed to the run's grading", async () => {
  const { app, message } = withMidi();
  await app.act.midiConnect(1, 0, () => true);
  await app.act.start();
  app.studio.listening.beat(app.state().patterns.pattern, 0, 0, 0, 0.5, 120);  // the first beat after the count-in
  message(0x903c64, 250);
  message(0x903c00, 260);  // velocity 0: not a played note
  expect(app.session.practice?.tracker.heard).toBe(1);
  expect(app.studio.listening.source).toBe("MIDI");
});

test("new pedal numbers must all differ; applied, they take over at once", async () => {
  const { app, message, screen } = withMidi();
  await app.act.midiConnect(1, 0, () => true);
  expect(app.act.setPedals({ start: 80, stop: 80, next: 82, previous: 83 })).toBe(false);
  expect(app.act.setPedals({ start: 80, stop: 90, next: 82, previous: 120 })).toBe(false);
  expect(app.act.setPedals({ start: 80, stop: 90, next: 82, previous: 83 })).toBe(true);
  expect(screen().notice).toBe("MIDI ✓");
  await app.act.start();
  message(0xb0517f);
  expect(screen().run).toBe(true);
  message(0xb05a7f);
  expect(screen().run).toBe(false);
});

test.each([
  ["the section closed meanwhile", false, false],
  ["the page was hidden", true, true],
])("a connection made while %s is closed again", async (_name, hidden, kept) => {
  const { app, service, adapter } = withMidi(hidden);
  await app.act.midiConnect(1, 2, () => kept);
  expect(adapter.get()).toBeNull();
  expect(app.state().listening.midi).toBeNull();
  await settle();
  expect(service.sent("close")).toEqual([{ action: "close", id: 7 }]);
});

test("when the session ends the input is detached", async () => {
  const { app, service, message, screen } = withMidi();
  await app.act.midiConnect(1, 0, () => true);
  await app.act.start();
  service.events?.({ id: 7, closed: true, elapsed: 0, word: 0 });
  expect(app.state().listening.midi).toBeNull();
  message(0xb0517f);
  expect(screen().run).toBe(true);
});
