import { expect, test } from "vitest";
import { MidiPulses, type PulseTarget } from "../../src/audio/midiPulses";
import type { Beat } from "../../src/audio/beat";
import { defaultPattern, type Pattern } from "../../src/model/pattern";

class Recorder implements PulseTarget {
  readonly session = 9;
  pulses: number[] = [];
  sent: number[] = [];
  clears = 0;
  send(data: number[], time?: number): void {
    if (data[0] === 0xf8) this.pulses.push(time ?? Number.NaN);
    else this.sent.push(data[0] ?? 0);
  }
  clear(): void {
    this.clears++;
  }
}

const beat = (at: number, span: number, bpm: number): Beat => ({ at, bar: 0, beat: 0, span, bpm, index: 0 });

function pulses(calibrating = false) {
  const target = new Recorder();
  // The page's clock reads 1000 ms while the host's reads 2 s.
  const generator = new MidiPulses(() => target, { page: () => 1000, host: () => 2 }, () => calibrating);
  return { target, generator };
}

test.each([
  [0.5, 120, 24, 20.8333],
  [1 / 3, 90, 12, 27.7778],
  [0.25, 400, 40, 6.25],
])("a step of %s s at %s bpm sends %s pulses %s ms apart", (span, bpm, count, interval) => {
  const { target, generator } = pulses();
  generator.beat(beat(2.1, span, bpm));
  expect(target.pulses).toHaveLength(count);
  expect(target.pulses[0]).toBeCloseTo(1100, 6);
  expect((target.pulses[1] ?? 0) - (target.pulses[0] ?? 0)).toBeCloseTo(interval, 3);
});

test("half pulses carry into the next step", () => {
  const { target, generator } = pulses();
  const span = 24.5 / 48;
  generator.beat(beat(2, span, 120));
  generator.beat(beat(2 + span, span, 120));
  expect(target.pulses).toHaveLength(49);
  expect((target.pulses[25] ?? 0) - 1000 - span * 1000).toBeCloseTo(span * 1000 / 24.5 / 2, 6);
});

test("a tempo change inside a step moves the pulses after it, and the next step goes on from where it leaves them", () => {
  // 60 bpm until the middle of beat 0 of bar 0, 120 bpm after it: the first half of the beat
  // lasts 0.5 s, the second 0.25 s.
  const mapped: Pattern = { ...defaultPattern(), map: [[0, 60, 4, 4, [[0.5, 120]]]] };
  const { target, generator } = pulses();
  generator.beat({ at: 2, bar: 0, beat: 0, span: 0.75, bpm: 60, index: 0 }, mapped);
  generator.beat({ at: 2.75, bar: 0, beat: 1, span: 0.5, bpm: 120, index: 1 }, mapped);
  expect(target.pulses).toHaveLength(48);
  const gaps = target.pulses.slice(1).map((at, k) => at - (target.pulses[k] ?? 0));
  gaps.slice(0, 12).forEach((gap) => expect(gap).toBeCloseTo(1000 / 24, 6));
  gaps.slice(12).forEach((gap) => expect(gap).toBeCloseTo(500 / 24, 6));
  expect(target.pulses[12]).toBeCloseTo(1500, 6);
  expect(target.pulses[24]).toBeCloseTo(1750, 6);
});

test.each([
  ["a start", (generator: MidiPulses) => generator.send(0xfa)],
  ["a new song", (generator: MidiPulses) => generator.song()],
])("%s begins a new phase", (_name, begin) => {
  const { target, generator } = pulses();
  const span = 24.5 / 48;
  generator.beat(beat(2, span, 120));  // the next step would begin half a pulse in
  begin(generator);
  target.pulses = [];
  generator.beat(beat(2, span, 120));
  expect(target.pulses).toHaveLength(25);
  expect(target.pulses[0]).toBeCloseTo(1000, 6);
});

test("nothing goes out while calibrating or following an outside clock, and no session is offered", () => {
  const calibrating = pulses(true);
  calibrating.generator.send(0xfa);
  calibrating.generator.beat(beat(2, 0.5, 120));
  expect(calibrating.generator.session).toBeNull();
  expect([calibrating.target.sent, calibrating.target.pulses]).toEqual([[], []]);

  const { target, generator } = pulses();
  generator.following = true;
  generator.send(0xfa);
  generator.beat(beat(2, 0.5, 120));
  expect(generator.session).toBeNull();
  generator.clear();
  generator.send(0xfc);
  expect(target.sent).toEqual([]);
  expect(generator.session).toBe(9);
  generator.send(0xfa);
  expect(target.sent).toEqual([0xfa]);
});
