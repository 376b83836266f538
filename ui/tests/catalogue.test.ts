import { describe, expect, test } from "vitest";
import {
  catalogue,
  catalogueKinds,
  catalogueSizes,
  entryTitle,
  polyRatios,
} from "../src/model/catalogue";
import { defaultPattern, soundName, validatePattern } from "../src/model/pattern";

const steps = (text: string): number[] => [...text].map(Number);

describe("catalogue entries", () => {
  test("basic 0: 8/8 in 2+2+2+2 at 60", () => {
    expect(catalogue("basic", 0)).toEqual({
      ...defaultPattern(),
      groups: [2, 2, 2, 2],
      den: 8,
      bpm: 60,
      tracks: [{ steps: steps("20101010"), sound: 0, gain: 0.9 }],
    });
  });

  test("basic 27: row 2, k 7", () => {
    expect(catalogue("basic", 27)).toMatchObject({
      groups: [2, 2, 2],
      den: 8,
      bpm: 70,
      tracks: [{ steps: steps("211110"), sound: 2, gain: 0.9 }],
    });
  });

  test("compound 0 and compound entries over 11 steps", () => {
    expect(catalogue("compound", 0)).toMatchObject({
      groups: [2, 3],
      den: 8,
      bpm: 68,
      tracks: [{ steps: steps("21211"), sound: 0 }],
    });
    // 2223 = 9 steps stays over 8; 3322 is 10, 32222 is 11; 33232 (13) goes to 16.
    expect(catalogue("compound", 30).den).toBe(8);
    expect(catalogue("compound", 63)).toMatchObject({ groups: [3, 2, 2, 2, 2], den: 8, bpm: 86 });
    expect(catalogue("compound", 80)).toMatchObject({ groups: [3, 3, 2, 3, 2], den: 16 });
    // Variant 3 of 2+3+2: the first group rests after its accent, later groups end on one.
    expect(catalogue("compound", 18).tracks[0]?.steps).toEqual(steps("2011212"));
  });

  test("expert 4: 3+2+3+2+3 over 16 at 112 on sound 10, subdivision 2", () => {
    const entry = catalogue("expert", 4);
    expect(entry).toMatchObject({ groups: [3, 2, 3, 2, 3], den: 16, bpm: 112, div: 2 });
    expect(entry.tracks).toEqual([{ steps: steps("2100121001210"), sound: 10, gain: 0.9 }]);
    expect(soundName(entry.tracks[0]?.sound ?? -1)).toBe("Claves I");
    expect(catalogue("expert", 3)).toMatchObject({ div: 1, bpm: 106 });
  });

  test("drums 25: Jazz shuffle", () => {
    expect(catalogue("drums", 25)).toMatchObject({
      groups: [3, 3, 3, 3],
      den: 8,
      unit: 1.5,
      bpm: 88,
      tracks: [
        { steps: steps("201200200201"), sound: 25, gain: 0.52 },
        { steps: steps("000100000200"), sound: 30, gain: 0.72 },
        { steps: steps("200001000010"), sound: 35, gain: 0.92 },
      ],
    });
    expect(catalogue("drums", 199)).toMatchObject({
      groups: [4, 4, 4, 4],
      den: 16,
      unit: 1,
      bpm: 74,
      tracks: [{ steps: steps("0121012101210121") }, {}, { steps: steps("0000000020010000") }],
    });
  });

  test("instrument entries follow the basic rule, the piano row with subdivision 2", () => {
    expect(catalogue("instrument", 0)).toMatchObject({
      groups: [4],
      den: 4,
      bpm: 60,
      div: 2,
      tracks: [{ steps: steps("2111"), sound: 40 }],
    });
    expect(catalogue("instrument", 199)).toMatchObject({
      groups: [3, 3, 3, 3],
      bpm: 66,
      div: 1,
      tracks: [{ steps: steps("211010110000"), sound: 15 }],
    });
  });

  test("lessons 155: 4/4 at 86 with swung eighths, a graded game of 8 bars", () => {
    expect(catalogue("lessons", 155)).toEqual({
      ...defaultPattern(),
      groups: [4],
      den: 4,
      bpm: 86,
      div: 2,
      swing: 66,
      mode: "challenge",
      end: 8,
      tracks: [{ steps: steps("2012"), sound: 0, gain: 0.9 }],
    });
    expect(catalogue("lessons", 299)).toMatchObject({
      groups: [3, 3, 2, 3, 2],
      den: 16,
      bpm: 124,
      tracks: [{ steps: steps("2110122101211") }],
    });
  });

  test("poly ratios and poly 49", () => {
    expect(polyRatios).toHaveLength(50);
    expect(new Set(polyRatios).size).toBe(50);
    expect(polyRatios.slice(0, 8)).toEqual(["3:2", "4:3", "5:4", "7:5", "5:3", "5:2", "6:5", "7:6"]);
    expect(polyRatios[49]).toBe("14:3");
    expect(catalogue("poly", 49)).toMatchObject({
      groups: [3],
      den: 4,
      bpm: 96,
      poly: "14:3",
      tracks: [{ steps: [2, 1, 1], sound: 0 }],
    });
  });

  test("preset 61: instrument entry 10 with a count-in and sound 11", () => {
    const source = catalogue("instrument", 10);
    expect(catalogue("preset", 61)).toEqual({
      ...source,
      count: 1,
      mode: "normal",
      end: 0,
      tracks: [{ ...source.tracks[0], sound: 11 }],
    });
  });

  test("presets draw from every kind in blocks of 20", () => {
    expect(catalogue("preset", 19)).toEqual({
      ...catalogue("basic", 95),
      count: 1,
      tracks: [{ ...catalogue("basic", 95).tracks[0], sound: 19 }],
    });
    // Drum presets keep their kit.
    expect(catalogue("preset", 45).tracks).toEqual(catalogue("drums", 50).tracks);
    const lesson = catalogue("preset", 99);
    const source = catalogue("lessons", 289);
    expect(lesson).toEqual({
      ...source,
      mode: "normal",
      end: 0,
      count: 1,
      tracks: [{ ...source.tracks[0], sound: 49 }],
    });
  });

  test.each<[unknown, unknown]>([
    ["basic", 100],
    ["basic", -1],
    ["basic", 1.5],
    ["basic", "3"],
    ["jazz", 0],
    ["toString", 0],
    [undefined, 0],
  ])("(%j, %j) fails with catalogue", (kind, index) => {
    expect(() => catalogue(kind, index)).toThrow(new Error("catalogue"));
    expect(() => entryTitle(kind, index)).toThrow(new Error("catalogue"));
  });

  test("has 1100 entries, every one a valid pattern that is a fresh copy", () => {
    let count = 0;
    for (const kind of catalogueKinds) {
      for (let index = 0; index < catalogueSizes[kind]; index += 1) {
        const entry = catalogue(kind, index);
        expect(validatePattern(entry)).toBe(entry);
        count += 1;
      }
    }
    expect(count).toBe(1100);
    const first = catalogue("basic", 0);
    (first.tracks[0]?.steps as number[]).fill(0);
    expect(catalogue("basic", 0).tracks[0]?.steps[0]).toBe(2);
  });
});

describe("entry titles", () => {
  test.each<[string, number, string]>([
    ["basic", 3, "Basic rhythms"],
    ["compound", 99, "Mixed meters"],
    ["poly", 0, "Polyrhythm"],
    ["expert", 0, "Advanced"],
    ["preset", 61, "Presets"],
    ["drums", 25, "Jazz"],
    ["drums", 199, "Reggae"],
    ["instrument", 10, "Piano"],
    ["instrument", 185, "Voice"],
    ["lessons", 0, "Beginner · Chapter 1"],
    ["lessons", 74, "Beginner · Chapter 3"],
    ["lessons", 75, "Intermediate · Chapter 4"],
    ["lessons", 155, "Advanced · Chapter 7"],
    ["lessons", 299, "Expert · Chapter 12"],
  ])("%s %s is %s", (kind, index, title) => {
    expect(entryTitle(kind, index)).toBe(title);
  });

  test("take their texts from the current language", () => {
    const texts: Record<string, string> = { high: "Fortgeschritten", chapter: "Kapitel", basic: "Grundrhythmen" };
    const text = (key: string): string => texts[key] ?? `?${key}`;
    expect(entryTitle("lessons", 160, text)).toBe("Fortgeschritten · Kapitel 7");
    expect(entryTitle("basic", 0, text)).toBe("Grundrhythmen");
  });
});
