// Tap tempo: the tempo of the kept taps, the pause that starts a new list, the last 8 taps.
import { expect, test } from "vitest";
import { addTap, median, tempoFromTimes } from "../../src/model/tapTempo";

const tapped = (times: readonly number[]) => times.reduce<number[]>((taps, t) => addTap(taps, t), []);

test.each<[string, number[], number[], number | null]>([
  ["one tap has no tempo", [3], [3], null],
  ["two taps 0.5 s apart are 120 BPM", [3, 3.5], [3, 3.5], 120],
  ["a third tap 7 s later starts a new list", [3, 3.5, 10.5], [10.5], null],
  ["a tap 6.2 s later still belongs to the list", [3, 9.2, 9.7], [3, 9.2, 9.7], 120],
  ["a tap 6.21 s later starts a new list", [0, 6.21], [6.21], null],
  ["only the last 8 taps count", [0, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5], [2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5], 120],
])("%s", (_name, times, kept, tempo) => {
  const taps = tapped(times);
  expect(taps).toEqual(kept);
  expect(tempoFromTimes(taps)).toBe(tempo);
});

// Intervals count from 0.14 s (the fastest taps give 400 BPM, clamped) to 6.1 s (10 BPM).
test.each<[number[], number | null]>([
  [[0, 0.15], 400],
  [[0, 0.14], 400],
  [[0, 0.139], null],
  [[0, 6.1], 10],
  [[0, 6.11], null],
  [[0, 0.2, 0.339, 0.539], 300],
  [[0, 0.5, 1.5, 2], 120],
  [[0, 0.5, 1, 2, 3], 60],
])("taps at %j give %s BPM", (times, tempo) => {
  expect(tempoFromTimes(times)).toBe(tempo);
});

test.each<[number[], number]>([
  [[], 0],
  [[3], 3],
  [[4, 1], 4],
  [[2, 9, 1], 2],
  [[4, 3, 2, 1], 3],
])("the upper median of %j is %s", (values, middle) => {
  expect(median(values)).toBe(middle);
});
