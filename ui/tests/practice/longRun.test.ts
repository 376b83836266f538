// An hour of sixteenths at 240 BPM: the waiting lists stay bounded and streaming grading gives the
// same result as grading the whole run at once.
import { expect, test } from "vitest";
import { batch } from "../../src/practice/batch";
import { figureOf } from "../../src/practice/figure";
import { PracticeSegment } from "../../src/practice/segment";
import { summarise } from "../../src/practice/summary";
import { Tally } from "../../src/practice/tally";
import { beatTargets, type Target } from "../../src/practice/target";
import { COMMIT_THRESHOLD } from "../../src/practice/tracker";
import { seededRandom } from "../seededRandom";
import { pattern } from "./practiceFixtures";

test("an hour of 240 BPM sixteenths: bounded waiting, and the score of grading it whole", () => {
  const p = pattern({ bpm: 240, div: 4 });
  const span = 0.25;
  const beats = 3600 / span;
  const random = seededRandom(15);
  const segment = new PracticeSegment(p);
  const figure = figureOf(p, 0);
  const allTargets: Target[] = [];
  const allNotes: number[] = [];
  let waiting: number[] = [];
  let mostWaiting = 0;
  for (let k = 0; k < beats; k += 1) {
    const at = k * span;
    for (const note of waiting) if (note < at) segment.note(note);
    waiting = waiting.filter((note) => note >= at);
    const step = { at, bar: Math.floor(k / 4), beat: k % 4, span, bpm: 240 };
    segment.beat(p, step);
    const tracker = segment.tracker;
    mostWaiting = Math.max(mostWaiting, tracker.targets.length + tracker.notes.length);
    for (const target of beatTargets(p, figure, step)) {
      allTargets.push(target);
      const roll = random();
      // Mostly near the target, some missed, some doubled, a few stray.
      if (roll < 0.03) continue;
      const note = target.at + (random() - 0.5) * 0.04;
      waiting.push(note);
      allNotes.push(note);
      if (roll > 0.98) {
        const second = note + (random() < 0.5 ? 0.012 : 0.031);
        waiting.push(second);
        allNotes.push(second);
      }
    }
  }
  for (const note of waiting) segment.note(note);
  const end = beats * span;
  const streamed = segment.result(end, { ungraded: false, reason: null }, []);

  const whole = new Tally(() => undefined, 128);
  batch(allTargets, allNotes, end, whole);
  const expected = summarise(whole, false);

  expect(allTargets.length).toBeGreaterThan(50_000);
  // One beat adds four targets and about four notes between the checks.
  expect(mostWaiting).toBeLessThanOrEqual(COMMIT_THRESHOLD + 2 * 8);
  expect(streamed.ungraded).toBeUndefined();
  expect(streamed.score).toBe(expected.score);
  for (const field of ["played", "miss", "extra", "early", "late", "best", "combo"] as const) expect(streamed[field]).toBe(expected[field]);
  for (const field of ["mean", "mae", "jitter"] as const) expect(streamed[field]).toBeCloseTo(expected[field], 9);
  expect(streamed.offsets).toEqual(expected.offsets);
  expect(streamed.miss).toBeGreaterThan(1000);
  expect(streamed.extra).toBeGreaterThan(500);
});
