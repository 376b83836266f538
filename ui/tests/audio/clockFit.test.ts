// The fit of one clock against another from late readings.
import { describe, expect, test } from "vitest";
import { ClockFit } from "../../src/audio/clockFit";
import { seededRandom } from "../seededRandom";

interface Case {
  /** Target seconds per source second. */
  readonly rate: number;
  /** Largest delay of a reading in transit, seconds. */
  readonly jitter: number;
  /** Every so many readings one comes this much later (a stalled thread), seconds. */
  readonly stall: number;
}

// Readings every 0.25 s for 60 s: y = 3 + rate · x on the target clock, read at x + delay.
function fitted({ rate, jitter, stall }: Case): ClockFit {
  const random = seededRandom(11);
  const fit = new ClockFit();
  for (let k = 0; k < 240; k += 1) {
    const x = 100 + k * 0.25;
    const delay = random() * jitter + (k % 17 === 5 ? stall : 0);
    fit.add(x + delay, 3 + rate * x);
  }
  return fit;
}

describe("ClockFit", () => {
  test.each<[string, Case]>([
    ["equal rates, 4 ms jitter", { rate: 1, jitter: 0.004, stall: 0 }],
    ["a clock 300 ppm fast, 4 ms jitter", { rate: 1.0003, jitter: 0.004, stall: 0 }],
    ["a clock 1000 ppm slow, 2 ms jitter and 40 ms stalls", { rate: 0.999, jitter: 0.002, stall: 0.04 }],
    ["a clock 200 ppm fast, 1 ms jitter and 150 ms bursts ahead", { rate: 1.0002, jitter: 0.001, stall: -0.15 }],
  ])("%s: the latest times map within the jitter and the rate within 30 ppm", (_, reading) => {
    const fit = fitted(reading);
    for (const x of [150, 159.75, 161]) expect(Math.abs(fit.map(x) - (3 + reading.rate * x))).toBeLessThan(reading.jitter + 0.0005);
    expect(Math.abs(fit.rate - reading.rate)).toBeLessThan(3e-5);
    expect(Math.abs(fit.unmap(3 + reading.rate * 158) - 158)).toBeLessThan(reading.jitter + 0.0005);
  });

  test("a short span keeps rate 1, and a clock that goes back starts the fit over", () => {
    const fit = new ClockFit();
    expect(fit.ready).toBe(false);
    fit.add(10, 2);
    fit.add(11, 3.1);
    expect(fit.ready).toBe(true);
    expect(fit.rate).toBe(1);
    // The upper median of two readings about slope 1.
    expect(fit.map(12)).toBeCloseTo(4.1, 9);
    fit.add(12, 0.5);
    expect(fit.map(13)).toBeCloseTo(1.5, 9);
  });

  test("readings that are not finite or repeat their source time are skipped", () => {
    const fit = new ClockFit();
    fit.add(Number.NaN, 1);
    fit.add(5, Number.POSITIVE_INFINITY);
    expect(fit.ready).toBe(false);
    fit.add(5, 1);
    fit.add(5, 1.2);
    expect(fit.map(6)).toBeCloseTo(2, 9);
  });
});
