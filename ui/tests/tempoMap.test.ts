import { describe, expect, test } from "vitest";
import { barAt, barSeconds, checkTempoMap, defaultPattern, rescaleMap, type MapRow } from "../src/model/pattern";
import { trainerCases } from "./engine/trainerCases";

const rows = (count: number): MapRow[] => Array.from({ length: count }, (_, bar): MapRow => [bar, 120, 4, 4]);

describe("checkTempoMap", () => {
  test.each<[string, unknown, boolean]>([
    ["an empty map", [], true],
    ["256 rows", rows(256), true],
    ["257 rows", rows(257), false],
    ["255 rows and 2 changes", [...rows(254), [254, 120, 4, 4, [[1, 100], [2, 90]]]], false],
    ["255 rows and 1 change", [...rows(254), [254, 120, 4, 4, [[1, 100]]]], true],
    ["a change at position 0", [[0, 120, 4, 4, [[0, 100]]]], false],
    ["a change at the row's beats", [[0, 120, 4, 4, [[4, 100]]]], false],
    ["a change just before the row's beats", [[0, 120, 4, 4, [[3.999999999, 100]]]], true],
    ["a change finer than 1e-9", [[0, 120, 4, 4, [[1.0000000001, 100]]]], false],
    ["changes out of order", [[0, 120, 4, 4, [[2, 100], [1, 90]]]], false],
    ["an empty change list", [[0, 120, 4, 4, []]], false],
    ["a change with a tempo of 90.05", [[0, 120, 4, 4, [[1, 90.05]]]], false],
    ["a first bar other than 0", [[1, 120, 4, 4]], false],
    ["bars not increasing", [[0, 120, 4, 4], [3, 120, 4, 4], [3, 100, 4, 4]], false],
    ["a bar above 100000", [[0, 120, 4, 4], [100001, 120, 4, 4]], false],
    ["bar 100000", [[0, 120, 4, 4], [100000, 120, 4, 4]], true],
    ["33 beats", [[0, 120, 33, 4]], false],
    ["0 beats", [[0, 120, 0, 4]], false],
    ["1 beat", [[0, 120, 1, 4]], true],
    ["32 beats", [[0, 120, 32, 4]], true],
    ["den 12", [[0, 120, 4, 12]], false],
    ["den 1 and den 32", [[0, 120, 4, 1], [1, 120, 4, 32]], true],
    ["den 64", [[0, 120, 4, 64]], false],
    ["tempos 10 and 400", [[0, 10, 4, 4, [[1, 400]]]], true],
    ["a tempo of 9.9", [[0, 9.9, 4, 4]], false],
    ["a change to 400.1", [[0, 120, 4, 4, [[1, 400.1]]]], false],
    ["a row of 3 items", [[0, 120, 4]], false],
    ["not a list", { 0: [0, 120, 4, 4] }, false],
  ])("%s: %s", (_, map, valid) => {
    expect(checkTempoMap(map)).toBe(valid);
  });
});

const score = { key: "f".repeat(64), title: "Piece", order: [0, 1, 1, 5] };
const mapped = {
  ...defaultPattern(),
  map: [[0, 100, 3, 4], [2, 80, 6, 8, [[1.5, 90], [4, 70]]], [5, 132, 4, 4]] as MapRow[],
  accents: [[3], [3, 3], [2, 2]],
  score,
};

describe("barAt", () => {
  test("without a map it is the pattern itself", () => {
    const pattern = { ...defaultPattern(), bpm: 93.5, den: 8 };
    expect(barAt(pattern, -2, 3)).toEqual({ bpm: 93.5, n: 4, den: 8, steps: [2, 1, 1, 1], printed: 0 });
    expect(barAt(pattern, 7).printed).toBe(7);
  });

  test.each([
    [0, 0, { bpm: 100, n: 3, den: 4, steps: [2, 1, 1], printed: 0 }],
    [-1, 0, { bpm: 100, n: 3, den: 4, steps: [2, 1, 1], printed: 0 }],
    [1, 2, { bpm: 100, n: 3, den: 4, steps: [2, 1, 1], printed: 1 }],
    [2, 0, { bpm: 80, n: 6, den: 8, steps: [2, 1, 1, 2, 1, 1], printed: 1 }],
    [2, 1, { bpm: 80, n: 6, den: 8, steps: [2, 1, 1, 2, 1, 1], printed: 1 }],
    [2, 1.5, { bpm: 90, n: 6, den: 8, steps: [2, 1, 1, 2, 1, 1], printed: 1 }],
    [2, 3, { bpm: 90, n: 6, den: 8, steps: [2, 1, 1, 2, 1, 1], printed: 1 }],
    [2, 4, { bpm: 70, n: 6, den: 8, steps: [2, 1, 1, 2, 1, 1], printed: 1 }],
    [3, 0, { bpm: 70, n: 6, den: 8, steps: [2, 1, 1, 2, 1, 1], printed: 5 }],
    [4, 0, { bpm: 70, n: 6, den: 8, steps: [2, 1, 1, 2, 1, 1], printed: 4 }],
    [9, 0, { bpm: 132, n: 4, den: 4, steps: [2, 1, 2, 1], printed: 9 }],
  ])("bar %s beat %s", (bar, beat, expected) => {
    expect(barAt(mapped, bar, beat)).toEqual(expected);
  });

  test("rows without accents use one group of their beats", () => {
    expect(barAt({ ...mapped, accents: null }, 2).steps).toEqual([2, 1, 1, 1, 1, 1]);
  });

  test.each(trainerCases)("with the speed trainer, $name", ({ pattern, barTempi }) => {
    expect(barTempi.map((_, bar) => barAt(pattern, bar).bpm)).toEqual(barTempi);
  });

  test.each([
    [2, 1, 80],
    [2, 4, 70],
    [3, 5, 70],
    [4, 0, 73],
    [4, 3, 73],
  ])("with a trainer every 2 bars, bar %s beat %s plays at %s", (bar, beat, bpm) => {
    // Bar 2 is a trainer bar, but its row's own tempo and changes apply; bar 4 steps from the last change.
    expect(barAt({ ...mapped, ramp: 3, every: 2 }, bar, beat).bpm).toBe(bpm);
  });
});

describe("rescaleMap", () => {
  test("100 and 80 changed to 120 at bar 0 become 120 and 96", () => {
    const pattern = { ...defaultPattern(), bpm: 100, map: [[0, 100, 4, 4], [4, 80, 4, 4]] as MapRow[] };
    expect(rescaleMap(pattern, 120, 0, 0)).toEqual({ bpm: 120, map: [[0, 120, 4, 4], [4, 96, 4, 4]] });
  });

  test("the ratio is taken at the playing position and changes scale too", () => {
    // At bar 3 the tempo is 70; 140 doubles everything.
    expect(rescaleMap(mapped, 140, 3, 0)).toEqual({
      bpm: 200,
      map: [[0, 200, 3, 4], [2, 160, 6, 8, [[1.5, 180], [4, 140]]], [5, 264, 4, 4]],
    });
    expect(rescaleMap(mapped, 1000, 0, 0)).toMatchObject({ bpm: 400 });
    expect(mapped.map[1]?.[1]).toBe(80);
  });

  test("the ratio is taken against the map's own tempo, not the trainer's", () => {
    expect(rescaleMap({ ...mapped, ramp: 10, every: 1 }, 140, 3, 0)).toEqual(rescaleMap(mapped, 140, 3, 0));
  });

  test("without a map only the tempo is rounded", () => {
    expect(rescaleMap(defaultPattern(), 150.06)).toEqual({ bpm: 150.1 });
  });
});

test.each([
  [{ bpm: 120 }, 2],
  [{ bpm: 60, den: 8, groups: [3, 3], unit: 1.5, tracks: [{ steps: [2, 1, 1, 2, 1, 1], sound: 0, gain: 1 }] }, 2],
  [{ bpm: 90, den: 16, unit: 0.5 }, 4 / 3],
])("barSeconds(%j) is %s", (fields, seconds) => {
  expect(barSeconds({ ...defaultPattern(), ...fields })).toBeCloseTo(seconds, 12);
});
