import { describe, expect, test } from "vitest";
import { roundTempo, tempoMarking } from "../src/model/pattern";

describe("roundTempo", () => {
  test.each([
    [1000, 400],
    [3, 10],
    ["fast", 10],
    [Number.NaN, 10],
    [Number.POSITIVE_INFINITY, 10],
    [null, 10],
    [120.04, 120],
    [120.05, 120.1],
    [119.96, 120],
    ["98.76", 98.8],
    [400, 400],
    [400.04, 400],
    [9.96, 10],
    [10, 10],
    [undefined, 10],
    [Symbol("tempo"), 10],
    [{}, 10],
    [[], 10],
    [{ valueOf: () => 96 }, 96],
  ])("%s becomes %s", (input, expected) => {
    expect(roundTempo(input)).toBe(expected);
  });
});

test.each([
  [10, "Grave"],
  [39.9, "Grave"],
  [40, "Largo"],
  [75.9, "Adagio"],
  [107, "Andante"],
  [119.9, "Moderato"],
  [120, "Allegro"],
  [175, "Vivace"],
  [199.9, "Presto"],
  [200, "Prestissimo"],
  [400, "Prestissimo"],
])("tempo %s is %s", (bpm, marking) => {
  expect(tempoMarking(bpm)).toBe(marking);
});
