import { describe, expect, test } from "vitest";
import type { Pattern } from "../../src/model/pattern";
import { testApplication } from "../app/testApplication";

const mapped: Partial<Pattern> = {
  map: [
    [0, 100, 3, 4],
    [4, 80, 4, 4],
  ],
  end: 8,
};

describe("applying a read photo", () => {
  test.each<[string, number, number, number[]]>([
    ["6/8 gives 3+3", 6, 8, [3, 3]],
    ["7/8 gives 2+2+3", 7, 8, [2, 2, 3]],
    ["10/8 gives one group of 10", 10, 8, [10]],
    ["13/16 gives 3+3+3+2+2", 13, 16, [3, 3, 3, 2, 2]],
  ])("%s, with the tempo; the loaded preset is cleared and the dialog closes", (_name, n, den, groups) => {
    const { app, pattern, screen } = testApplication({ screen: { dialog: "photo", song: "preset-id" } });
    expect(app.act.applyReading(96, { n, den })).toBe(true);
    expect(pattern()).toMatchObject({ bpm: 96, groups, den });
    expect(pattern().tracks[0]?.steps.length).toBe(n);
    expect([screen().dialog, screen().song]).toEqual([null, ""]);
  });

  test("a meter replaces a tempo map and sets the end to 0", () => {
    const { app, pattern } = testApplication({ pattern: mapped });
    app.act.applyReading(90, { n: 3, den: 4 });
    expect(pattern()).toMatchObject({ bpm: 90, map: [], end: 0, groups: [3], den: 4 });
  });

  test("the tempo alone rescales a map and keeps the meter and end", () => {
    const { app, pattern } = testApplication({ pattern: { ...mapped, bpm: 100 } });
    app.act.applyReading(50, null);
    expect(pattern()).toMatchObject({ bpm: 50, end: 8, groups: [4], den: 4 });
    expect(pattern().map.map((row) => row[1])).toEqual([50, 40]);
  });

  test("nothing changes while playing or starting, and the dialog stays", () => {
    for (const playing of [{ run: true }, { starting: true }]) {
      const { app, pattern, screen } = testApplication({ screen: { dialog: "photo", song: "x", ...playing } });
      const before = pattern();
      expect(app.act.applyReading(96, { n: 6, den: 8 })).toBe(false);
      expect(pattern()).toBe(before);
      expect([screen().dialog, screen().song]).toEqual(["photo", "x"]);
    }
  });
});
