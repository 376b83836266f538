import { describe, expect, test } from "vitest";
import { roundToField } from "../src/screens/fields/numberField";

describe("typed tempo text (10–400 BPM, step 0.1)", () => {
  test.each([
    ["75.55", 75.6],
    ["75.549", 75.5],
    ["75.45", 75.5],
    ["100,5", 100.5],
    ["  90 ", 90],
    ["90.", 90],
    [".5e", null],
    ["0x50", null],
    ["1e2", null],
    ["80 BPM", null],
    ["1,2,3", null],
    ["1.000,5", null],
    ["Infinity", null],
    ["", null],
    [" ", null],
    [",", null],
    ["9", 10],
    ["4000000000000000000000000", 400],
    ["-75.55", 10],
  ])("%j → %s", (text, value) => {
    expect(roundToField(text, 10, 400, 0.1)).toBe(value);
  });
});

test.each([
  // Halves go up as written at every step size, whatever their nearest binary fraction.
  ["1.005", 0.01, 1.01],
  ["2.675", 0.01, 2.68],
  ["0.335", 0.001, 0.34],
  ["2.5", 1, 3],
  ["3.75", 0.5, 4],
  ["-2.5", 1, -2],
])("%j at step %d → %d", (text, step, value) => {
  expect(roundToField(text, -100, 100, step)).toBe(value);
});
