// Played offsets graded end to end through the audio controller's `hit`: the figures of the result
// are the ones computed directly from the offsets.
import { expect, test } from "vitest";
import { Studio } from "../../src/audio/studio";
import { PracticeSession } from "../../src/session/practiceSession";
import { seededRandom } from "../seededRandom";
import { RecordingWeb } from "../audio/scripted";
import { pattern } from "./practiceFixtures";

const random = seededRandom(6);
const performances: [string, (k: number) => number][] = [
  ["random", () => (random() - 0.5) * 60],
  ["drifting", (k) => -30 + k * 0.5],
  ["early-biased", () => -22 + (random() - 0.5) * 20],
  ["late-biased", () => 18 + (random() - 0.5) * 30],
];

function figures(offsets: readonly number[]) {
  const n = offsets.length;
  const mean = offsets.reduce((sum, ms) => sum + ms, 0) / n;
  const mae = offsets.reduce((sum, ms) => sum + Math.abs(ms), 0) / n;
  const jitter = Math.sqrt(offsets.reduce((sum, ms) => sum + (ms - mean) ** 2, 0) / n);
  return { mean, mae, jitter };
}

test.each(performances)("a %s performance graded through hit gives its own mean, MAE and jitter", async (_name, offsetOf) => {
  const web = new RecordingWeb();
  const studio: Studio = new Studio({ updates: (update) => session.take(update), native: null, web });
  const session = new PracticeSession(studio, () => undefined);
  const p = pattern({ bpm: 100, count: 1 });
  expect(await studio.start(p)).toBe(true);
  const span = 0.6;
  const first = web.currentTime + 0.1;
  const offsets: number[] = [];
  // One bar of count-in, then 120 beats, each played with its offset.
  for (let k = -4; k < 120; k += 1) {
    const at = first + (k + 4) * span;
    web.deliver(Float64Array.of(1, at, Math.floor(k / 4), ((k % 4) + 4) % 4, span, 100, studio.run));
    if (k < 0) continue;
    const ms = offsetOf(k);
    offsets.push(ms);
    studio.listening.hit(at + ms / 1000, "tap");
  }
  const result = session.result(first + 124 * span);
  const truth = figures(offsets);
  expect(result?.played).toBe(120);
  for (const field of ["mean", "mae", "jitter"] as const) expect(Math.abs(result![field] - truth[field])).toBeLessThan(0.5);
});
