import { expect, test } from "vitest";
import { defaultPattern } from "../../src/model/pattern";
import { focusLine } from "../../src/reports/reportLines";
import { grade } from "../../src/reports/reportEntry";
import { texts } from "../../src/texts";
import { practiceRecord } from "./reportFixtures";

const t = texts("en");
const drill = { ...defaultPattern(), div: 3, bpm: 81 };
const focus = { beat: 2, sub: 1, kind: "late" as const, count: 5, total: 12, clean: 6, ms: 38, bpm: 90 };
const comparison = { beat: 0, sub: 0, div: 1, clean: 3, total: 10, bpm: 85, now: 9, attempts: 10 };

test.each([
  ["a focus with its drill", { focus, drill }, "Focus beat 3 · Triplet 2/3   ·   Late  +38 ms   × 5/12     →     81 BPM"],
  ["a missed focus has no ms", { focus: { ...focus, kind: "miss" as const, ms: 0 }, drill: { ...drill, div: 1 } }, "Focus beat 3   ·   Missed   × 5/12     →     81 BPM"],
  ["a comparison with the earlier focus", { comparison }, "Previous focus   ·   Focus beat 1   ·   On time   3/10   →   9/10"],
  ["an interrupted run", { score: null, ungraded: "incomplete" as const }, "Timing data was interrupted. Try again."],
  ["a clean run", {}, ""],
])("the focus line of %s", (_, fields, line) => {
  expect(focusLine(practiceRecord(fields), t)).toBe(line);
});

test.each([
  [100, "S"],
  [95, "S"],
  [94, "A"],
  [85, "A"],
  [84, "B"],
  [70, "B"],
  [69, "C"],
  [0, "C"],
  [null, null],
])("a score of %s grades %s", (score, expected) => {
  expect(grade(score)).toBe(expected);
});
