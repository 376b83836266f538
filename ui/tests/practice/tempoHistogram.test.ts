import { expect, test } from "vitest";
import { TempoHistogram } from "../../src/practice/tempoHistogram";

test.each<[string, number[], number | null]>([
  ["no interval", [], null],
  ["intervals outside 0.14–6.1 s do not count", [0.1, 7], null],
  ["one interval of 0.5 s is 120 BPM", [0.5], 120],
  ["the upper half's first: 0.5, 0.5, 0.4 give 120", [0.4, 0.5, 0.5], 120],
  ["0.4, 0.4, 0.5 give 150", [0.4, 0.4, 0.5], 150],
  ["two equal halves give the lower tempo", [0.5, 0.4], 120],
  ["rounded as tempos are", [0.7], 85.7],
])("%s", (_name, intervals, expected) => {
  const histogram = new TempoHistogram();
  for (const interval of intervals) histogram.add(interval);
  expect(histogram.median()).toBe(expected);
});
