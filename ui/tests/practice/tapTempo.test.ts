// Tap tempo: the tempo of the kept taps, the pause that starts a new list, the last 8 taps.
import { expect, test } from "vitest";
import { addTap, tempoFromTimes } from "../../src/model/tapTempo";

const tapped = (times: readonly number[]) => times.reduce<number[]>((taps, t) => addTap(taps, t), []);

test.each<[string, number[], number[], number | null]>([
  ["one tap has no tempo", [3], [3], null],
  ["two taps 0.5 s apart are 120 BPM", [3, 3.5], [3, 3.5], 120],
  ["a third tap 7 s later starts a new list", [3, 3.5, 10.5], [10.5], null],
  ["a tap 6.2 s later still belongs to the list", [3, 9.2, 9.7], [3, 9.2, 9.7], 120],
  ["only the last 8 taps count", [0, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5], [2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5], 120],
])("%s", (_name, times, kept, tempo) => {
  const taps = tapped(times);
  expect(taps).toEqual(kept);
  expect(tempoFromTimes(taps)).toBe(tempo);
});
