import { describe, expect, test } from "vitest";
import {
  engravingSize, engravingText, designModelAt, normaliseCabinet, normaliseDesign, sameDesign, saveToCabinet, type Design,
} from "../src/model/metronomeDesigns";

describe("engravingText", () => {
  const family = "\u{1F468}\u200D\u{1F469}\u200D\u{1F467}\u200D\u{1F466}";
  test.each([
    ["  Hi\u0007   there ", "Hi there"],
    ["\u{1F3B5}".repeat(12), "\u{1F3B5}".repeat(10)],
    [`${family}abcdefghijk`, `${family}abcdefghi`],
    ["Cafe\u0301", "Café"],
    ["a\u202Eb\u200Bc\uD800d", "abcd"],
    ["\tline\nbreak", "linebreak"],
    [" x ".repeat(40), "x x x x x"],
    [`${"a".repeat(95)}bc`, "aaaaaaaaaa"],
    [42, ""],
    [null, ""],
  ])("%j becomes %j", (value, text) => {
    expect(engravingText(value)).toBe(text);
  });

  test("a family emoji counts as one cluster", () => {
    expect(engravingText(`${family}${"\u{1F3B9}".repeat(12)}`)).toBe(family + "\u{1F3B9}".repeat(9));
  });
});

describe("normaliseDesign", () => {
  test.each([
    [5, { model: 5 }, { model: 0, metal: 0, weight: 0, text: "" }],
    [2, { model: 2, metal: 7 }, { model: 2, metal: 1, weight: 2, text: "" }],
    [1, { metal: 2, weight: 0, text: "  Für Anna  " }, { model: 1, metal: 2, weight: 0, text: "Für Anna" }],
    [1, { metal: 1.5, weight: "1" }, { model: 1, metal: 0, weight: 1, text: "" }],
    ["1", null, { model: 0, metal: 0, weight: 0, text: "" }],
  ])("model %j with %j", (model, record, design) => {
    expect(normaliseDesign(model, record)).toEqual(design);
  });

  test("{ model 5 } is Étude in Champagne with Classico; { model 2, metal 7 } is Aube in Rosé", () => {
    const etude = normaliseDesign(5, { model: 5 });
    expect([designModelAt(etude.model).name, etude.metal, etude.weight]).toEqual(["Étude", 0, 0]);
    const aube = normaliseDesign(2, { model: 2, metal: 7 });
    expect([designModelAt(aube.model).name, aube.metal]).toEqual(["Aube", 1]);
  });
});

describe("collection", () => {
  const entries: Design[] = [
    { model: 0, metal: 0, weight: 0, text: "" },
    { model: 1, metal: 2, weight: 1, text: "Lea" },
    { model: 2, metal: 1, weight: 2, text: "Aube" },
    { model: 1, metal: 0, weight: 1, text: "" },
  ];

  test("saving a design equal to the third entry moves it to the front", () => {
    const saved = saveToCabinet(entries, { model: 2, metal: 1, weight: 2, text: "Aube" });
    expect(saved).toHaveLength(entries.length);
    expect(saved).toEqual([entries[2], entries[0], entries[1], entries[3]]);
  });

  test("saving a new design adds it first", () => {
    const design = { model: 0, metal: 1, weight: 2, text: "" };
    expect(saveToCabinet(entries, design)).toEqual([design, ...entries]);
  });

  test("designs are equal only when all four fields are", () => {
    expect(sameDesign(entries[1]!, { ...entries[1]! })).toBe(true);
    expect(sameDesign(entries[1]!, { ...entries[1]!, text: "Lea " })).toBe(false);
  });

  test("a damaged stored collection drops invalid models and repairs the rest", () => {
    expect(normaliseCabinet([{ model: 9 }, { model: 1, metal: 4, weight: 2, text: 3 }, "x", null, { model: 2 }])).toEqual([
      { model: 1, metal: 0, weight: 2, text: "" },
      { model: 2, metal: 1, weight: 2, text: "" },
    ]);
    expect(normaliseCabinet({ model: 1 })).toEqual([]);
  });
});

test.each([
  ["", 110],
  ["Hi", 115],
  ["Anna Maria", 62],
  ["ベルタノ", 112],
  ["바이올린 연습실", 58],
])("engraving %j is drawn at size %i", (text, size) => {
  expect(engravingSize(text)).toBe(size);
});
