import { expect, test } from "vitest";
import { contextOrigin, type OutputClock } from "../../src/audio/contextOrigin";

const now = 50_000;
const clock = (stamp: AudioTimestamp | undefined): OutputClock => ({
  currentTime: 20,
  baseLatency: 0.01,
  outputLatency: 0.03,
  getOutputTimestamp: () => stamp ?? {},
});

test.each([
  { name: "a fresh output timestamp", stamp: { performanceTime: 49_990, contextTime: 19.95 }, origin: 49_990 - 19_950 },
  // Without one, the context's time now heard after both latencies.
  { name: "no timestamp", stamp: undefined, origin: now + 40 - 20_000 },
  { name: "a timestamp before the output started", stamp: { performanceTime: 0, contextTime: 0 }, origin: now + 40 - 20_000 },
  { name: "a timestamp 300 ms old", stamp: { performanceTime: 49_700, contextTime: 19.6 }, origin: now + 40 - 20_000 },
])("$name places context time 0 at $origin ms", ({ stamp, origin }) => {
  expect(contextOrigin(clock(stamp), now)).toBeCloseTo(origin, 6);
});

test("a context without output timestamps or latencies falls back to its time alone", () => {
  expect(contextOrigin({ currentTime: 2 }, 9000)).toBe(7000);
});
