// Prints the grading cost per note: an hour of 240 BPM sixteenths, every target played, through the
// segment as the audio controller drives it (steps, notes, streaming commits and the final result).
import { test } from "vitest";
import { PracticeSegment } from "../../src/practice/segment";
import { seededRandom } from "../seededRandom";
import { pattern } from "./practiceFixtures";

const RUNS = 5;

function hourOfSixteenths(): number {
  const p = pattern({ bpm: 240, div: 4 });
  const random = seededRandom(3);
  const span = 0.25;
  const beats = 3600 / span;
  const offsets = Array.from({ length: beats * 4 }, () => (random() - 0.5) * 0.04);
  const started = performance.now();
  const segment = new PracticeSegment(p);
  for (let k = 0; k < beats; k += 1) {
    const at = k * span;
    segment.beat(p, { at, bar: Math.floor(k / 4), beat: k % 4, span, bpm: 240 });
    for (let j = 0; j < 4; j += 1) segment.note(at + (j * span) / 4 + (offsets[k * 4 + j] as number));
  }
  segment.result(beats * span, { ungraded: false, reason: null }, []);
  return (performance.now() - started) / (beats * 4);
}

test("grading cost per note", () => {
  const costs = Array.from({ length: RUNS }, hourOfSixteenths).sort((a, b) => a - b);
  const median = costs[Math.floor(RUNS / 2)] as number;
  console.log(`grading: ${(median * 1000).toFixed(2)} µs per note (median of ${RUNS} hours of 240 BPM sixteenths, 57 600 notes each; ${costs.map((c) => (c * 1000).toFixed(2)).join(", ")} µs)`);
});
