import { describe, expect, test } from "vitest";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { roundToField } from "../../src/screens/fields/numberField";
import type { Preset } from "../../src/storage/presets";
import {
  appendPreset,
  BAR_COUNT_LIMIT,
  buildProgram,
  defaultPresetName,
  loadedIndex,
  moveEntry,
  nextIndex,
  removeEntry,
  shiftIndex,
  withPatternFields,
} from "../../src/storage/setlist";

const preset = (id: string, bpm = 120): Preset => ({ name: `Song ${id}`, id, p: { ...defaultPattern(), bpm } });
const three = [preset("a", 90), preset("b", 100), preset("c", 110)];

describe("stepping through the setlist", () => {
  test("next wraps from the last entry to the first, shift stops at either end", () => {
    const third = loadedIndex(three, "c");
    expect(third).toBe(2);
    expect(nextIndex(three.length, third)).toBe(0);
    expect(shiftIndex(three.length, third, 1)).toBeNull();
    expect(shiftIndex(three.length, third, -2)).toBe(0);
    expect(shiftIndex(three.length, 0, -1)).toBeNull();
  });

  test("with none loaded next takes the first; without presets there is nothing to select", () => {
    expect(loadedIndex(three, "")).toBe(-1);
    expect(loadedIndex(three, "gone")).toBe(-1);
    expect(nextIndex(3, -1)).toBe(0);
    expect(nextIndex(0, -1)).toBeNull();
  });
});

describe("programs", () => {
  test("run from the index to the end of the list, each entry validated", () => {
    const sampled = { ...preset("d"), p: { ...defaultPattern(), tracks: [{ steps: [2, 1, 1, 1], sound: 50, gain: 1 }] } };
    const program = buildProgram([...three, sampled], 1);
    expect(program.map((entry) => entry.id)).toEqual(["b", "c", "d"]);
    expect(program[2]?.p.tracks[0]?.sound).toBe(0);
  });

  test.each([
    ["an empty list", [], 0],
    ["an index past the end", three.slice(0, 2), 2],
    ["a negative index", three, -1],
  ])("%s fails with empty", (_, list: Preset[], index: number) => {
    expect(() => buildProgram(list, index)).toThrow("empty");
  });

  test("a damaged entry fails the program with its validation word", () => {
    const broken = { ...preset("x"), p: { ...defaultPattern(), bpm: 120.05 } as Pattern };
    expect(() => buildProgram([broken], 0)).toThrow("invalid");
  });
});

describe("editing entries", () => {
  test("a typed bar count is clamped to its range before validation", () => {
    const end = roundToField("100001", 0, BAR_COUNT_LIMIT, 1);
    expect(end).toBe(100000);
    expect(withPatternFields(three[0] as Preset, { end: end ?? 0 }).p.end).toBe(100000);
    expect(roundToField("2.6", 0, 4, 1)).toBe(3);
    expect(roundToField("-3", 0, 4, 1)).toBe(0);
    expect(roundToField(" ", 0, 4, 1)).toBeNull();
    expect(roundToField("abc", 0, 4, 1)).toBeNull();
    expect(() => withPatternFields(three[0] as Preset, { count: 5 })).toThrow("invalid");
  });

  test("saving appends the trimmed name with a new identifier and refuses a blank name", () => {
    const pattern = { ...defaultPattern(), bpm: 77 };
    expect(appendPreset(three, "   ", pattern)).toBeNull();
    const saved = appendPreset(three, "  Encore ", pattern) ?? [];
    expect(saved).toHaveLength(4);
    expect(saved[3]).toMatchObject({ name: "Encore", p: pattern });
    expect(saved[3]?.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(saved[3]?.id).not.toBe(appendPreset(three, "Encore", pattern)?.[3]?.id);
  });

  test("moving stays inside the list, removing drops one entry", () => {
    const ids = (list: readonly Preset[]) => list.map((entry) => entry.id).join("");
    expect(ids(moveEntry(three, 0, 1))).toBe("bac");
    expect(ids(moveEntry(three, 2, -1))).toBe("acb");
    expect(ids(moveEntry(three, 0, -1))).toBe("abc");
    expect(ids(moveEntry(three, 2, 1))).toBe("abc");
    expect(ids(removeEntry(three, 1))).toBe("ac");
  });

  test("the name field starts from the loaded score's title cut to 55 characters", () => {
    const title = "A".repeat(70);
    const scored = { ...defaultPattern(), map: [[0, 120, 4, 4]], score: { key: "ab".repeat(32), title, order: [0] } } as Pattern;
    expect(defaultPresetName(scored)).toBe("A".repeat(55));
    expect(defaultPresetName(defaultPattern())).toBe("");
  });
});
