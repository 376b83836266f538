// The step from the context's clock to the native player's: jittery readings on a slowly parting
// pair of clocks give the line through them; another run or a real step starts the fit again.
import { describe, expect, test } from "vitest";
import { ClockShift } from "../src/audio/clockShift";
import { seededRandom } from "./seededRandom";

/** Readings every `every` s of context time on a line of `pace` (s/s) from `start`, each late by up to `jitter`. */
function readings(start: number, pace: number, jitter: number, seconds: number, every = 0.37, seed = 3) {
  const random = seededRandom(seed);
  return Array.from({ length: Math.floor(seconds / every) }, (_, k) => {
    const time = 10 + k * every;
    return { time, truth: start + pace * (time - 10), shift: start + pace * (time - 10) + jitter * random() };
  });
}

describe("fitted step", () => {
  test.each([
    { name: "clocks that keep the same pace", pace: 0 },
    { name: "an output 0.4 ms/s ahead", pace: 0.0004 },
    { name: "an output 0.2 ms/s behind", pace: -0.0002 },
  ])("$name: readings up to 8 ms late (2.3 ms RMS) give the line within 2 ms, 1 ms RMS", ({ pace }) => {
    const shift = new ClockShift();
    const run = {};
    const jitter = 0.008;
    const errors = readings(-4.2, pace, jitter, 120).map((r) => shift.read(run, r.time, r.shift) - r.truth - jitter / 2);
    // Once ten seconds of readings are in (the line's far end rests on few at first), over the whole two minutes.
    const settled = errors.slice(Math.ceil(10 / 0.37));
    expect(Math.max(...settled.map(Math.abs))).toBeLessThan(0.002);
    expect(Math.sqrt(settled.reduce((sum, e) => sum + e * e, 0) / settled.length)).toBeLessThan(0.001);
  });

  test("under a second of readings gives their mean", () => {
    const shift = new ClockShift();
    const run = {};
    expect(shift.read(run, 1, 0.5)).toBe(0.5);
    expect(shift.read(run, 1.4, 0.504)).toBeCloseTo(0.502, 12);
  });

  test("another run, or a step beyond 20 ms, starts the fit from the new reading", () => {
    const shift = new ClockShift();
    const first = {};
    for (const r of readings(-4.2, 0, 0.004, 20)) shift.read(first, r.time, r.shift);
    expect(shift.read({}, 31, 1.25)).toBe(1.25);
    const second = {};
    for (const r of readings(2, 0, 0.004, 20)) shift.read(second, r.time, r.shift);
    expect(shift.read(second, 31, 2.1)).toBe(2.1);
    // A reading 15 ms off stays in the fit.
    expect(Math.abs(shift.read(second, 31.4, 2.115) - 2.1)).toBeLessThan(0.01);
  });

  test("readings older than 30 s leave the fit: a change of pace is followed", () => {
    const shift = new ClockShift();
    const run = {};
    for (const r of readings(0, 0, 0, 60)) shift.read(run, r.time, r.shift);
    // From 70 s on the clocks part at 0.5 ms/s.
    let last = 0;
    for (let k = 0; k < 200; k += 1) {
      const time = 70 + k * 0.37;
      last = shift.read(run, time, 0.0005 * (time - 70)) - 0.0005 * (time - 70);
    }
    expect(Math.abs(last)).toBeLessThan(0.0001);
  });
});
