// The adaptive trainer's hold on the newest targets: nothing it still needs is committed, and it
// hears how many targets and notes left its window.
import { expect, test } from "vitest";
import { PracticeSegment } from "../../src/practice/segment";
import type { RetainedWindow } from "../../src/practice/tracker";
import { pattern } from "./practiceFixtures";

function trainer(retainedFrom: number, retainedIndex: number) {
  const left: [number, number][] = [];
  const window: RetainedWindow = { retainedFrom, retainedIndex, left: (targets, notes) => void left.push([targets, notes]) };
  return { window, left };
}

// 64 beats of 240 BPM sixteenths, every note on time, fill the 512 waiting places; the 65th beat
// (at 16 s) commits the targets that lie more than 0.2 s before the horizon, each with its note.
test.each<[string, number, number, number]>([
  ["no hold: the targets before 7.8 s", Infinity, Infinity, 125],
  ["a hold from 4 s: the targets before 3.8 s", 4, Infinity, 61],
  ["a hold on the first 40 waiting targets: those 40", Infinity, 40, 40],
])("%s are committed", (_name, from, index, committed) => {
  const p = pattern({ bpm: 240, div: 4 });
  const segment = new PracticeSegment(p);
  const { window, left } = trainer(from, index);
  for (let k = 0; k < 65; k += 1) {
    const at = k * 0.25;
    segment.beat(p, { at, bar: Math.floor(k / 4), beat: k % 4, span: 0.25, bpm: 240 }, window);
    for (let j = 0; j < 4; j += 1) segment.note(at + j * 0.0625);
  }
  expect(left).toEqual([[committed, committed]]);
  expect(segment.tracker.tally.played).toBe(committed);
  expect(segment.tracker.targets[0]?.at).toBeCloseTo(committed * 0.0625, 12);
});
