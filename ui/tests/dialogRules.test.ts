import { describe, expect, test } from "vitest";
import { typedEngraving } from "../src/screens/collection/engravingInput";
import { modelFromQuery } from "../src/model/designModelQuery";
import { swipeStep, turnModel } from "../src/screens/collection/showcaseSwipe";
import { parseGrouping } from "../src/screens/editor/groupingText";
import { engravingText } from "../src/model/metronomeDesigns";

describe("grouping text", () => {
  test.each([
    ["3+3+2", [3, 3, 2]],
    [" 2 + 2 +3 ", [2, 2, 3]],
    ["32", [32]],
    ["16+16", [16, 16]],
    ["3+3+2+0", null],
    ["20+13", null],
    ["33", null],
    ["3++2", null],
    ["2.5+1", null],
    ["-1+3", null],
    ["", null],
    ["1e1", null],
  ])("%j", (text, groups) => {
    expect(parseGrouping(text)).toEqual(groups);
  });
});

describe("swipe", () => {
  test.each([
    [40, 0, 0],
    [42, 0, 0],
    [43, 0, -1],
    [-50, 0, 1],
    [50, 25, 0],
    [50, 24, -1],
    [-120, -59, 1],
  ])("dx %d dy %d", (dx, dy, step) => {
    expect(swipeStep(dx, dy)).toBe(step);
  });

  test("turning wraps around the models", () => {
    expect([turnModel(0, -1, 3), turnModel(2, 1, 3), turnModel(1, 1, 3)]).toEqual([2, 0, 2]);
  });
});

describe("engraving while typing", () => {
  test.each([
    ["Hi ", "Hi "],
    ["Hi  ", "Hi "],
    ["  ", ""],
    ["Hi\u0007 there", "Hi there"],
    ["abcdefghi ", "abcdefghi"],
    ["  Hi\u0007   there ", "Hi there"],
  ])("%j", (typed, shown) => {
    expect(typedEngraving(typed)).toBe(shown);
  });

  test("what is stored is the sanitised text of what was typed", () => {
    expect(engravingText(typedEngraving("Hi "))).toBe("Hi");
  });
});

test("a model query names a model by its key", () => {
  expect([modelFromQuery("?model=aube"), modelFromQuery("?x=1&model=nocturne"), modelFromQuery("?model=2"), modelFromQuery("")]).toEqual([2, 1, null, null]);
});
