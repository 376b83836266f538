// The checks of routine, play-back and assignment fields of a record read from a backup.
import { describe, expect, test } from "vitest";
import { catalogue } from "../../src/model/catalogue";
import { makeRecord } from "../../src/practice/record";
import { checkAssignment } from "../../src/practice/guidedRecordCheck";
import { checkRecord } from "../../src/practice/recordCheck";
import { pattern, play } from "./practiceFixtures";

const item = catalogue("basic", 27);
const { segment, end } = play(pattern({ bpm: item.bpm }), 2, () => 0);
const base = makeRecord(segment.result(end, { ungraded: false, reason: null }, []), {
  pattern: pattern(),
  song: "",
  backing: false,
  instrument: "Piano",
  accuracy: 90,
  goalTempo: 60,
  now: new Date(2026, 0, 5),
  id: "7f0c3c8e-4b1e-4f43-9a55-0d6d5a1c2b3e",
})!;
const stored = (fields: Record<string, unknown>) => JSON.parse(JSON.stringify({ ...base, ...fields })) as unknown;

const routine = { id: "r-1", index: 2, total: 3, kind: "mainSet", full: true, finished: false };
const echo = { kind: "basic", index: 27, goal: 85, version: 1, full: true, met: true };
const assignment = { id: "0f8fad5b-d9cb-469f-a165-70867728950e", title: "Étude 4, bars 1–8", goal: 80, bars: 8, bpm: 70 };
const task = { ...assignment, complete: true, met: true };

test("the fixture is a scored, played record of two bars", () => {
  expect([base.score, base.bars, base.bpm]).toEqual([100, 2, item.bpm]);
});

describe("valid records pass", () => {
  test.each<[string, Record<string, unknown>]>([
    ["a daily routine's main practice", { routine }],
    ["the last part of a daily routine", { routine: { ...routine, index: 3, kind: "recap", finished: true } }],
    ["a repetition stopped early", { routine: { ...routine, total: 12, index: 12, kind: "repetition", full: false, finished: false } }],
    ["a routine id of 64 characters", { routine: { ...routine, id: "x".repeat(64) } }],
    ["a routine of two repetitions", { routine: { ...routine, total: 2, index: 2, kind: "repetition", full: true, finished: true } }],
    ["a play-back exercise met", { echo }],
    ["a play-back exercise with a goal of 50", { echo: { ...echo, goal: 50 } }],
    ["a play-back exercise missed below its goal", { echo: { ...echo, goal: 100, met: false }, score: 99 }],
    ["an assignment met", { task, song: "" }],
    ["an assignment not completed", { task: { ...task, complete: false, met: false } }],
  ])("%s", (_name, fields) => {
    expect(() => checkRecord(stored(fields))).not.toThrow();
  });
});

describe("broken fields fail with their word", () => {
  test.each<[string, Record<string, unknown>, string]>([
    ["an empty routine id", { routine: { ...routine, id: "" } }, "routine"],
    ["a routine id of 65 characters", { routine: { ...routine, id: "x".repeat(65) } }, "routine"],
    ["a routine of one part", { routine: { ...routine, total: 1, index: 1, kind: "repetition" } }, "routine"],
    ["an index past the total", { routine: { ...routine, index: 4 } }, "routine"],
    ["a daily kind out of its place", { routine: { ...routine, kind: "warmUp" } }, "routine"],
    ["a daily kind in a longer routine", { routine: { ...routine, total: 4 } }, "routine"],
    ["a break recorded", { routine: { ...routine, kind: "pauseTime" } }, "routine"],
    ["finished without being the last part", { routine: { ...routine, finished: true } }, "routine"],
    ["the last part full but not finished", { routine: { ...routine, index: 3, kind: "recap" } }, "routine"],
    ["full as text", { routine: { ...routine, full: "yes" } }, "routine"],
    ["an exercise of another version", { echo: { ...echo, version: 2 } }, "echo"],
    ["an unknown kind", { echo: { ...echo, kind: "waltz" } }, "echo"],
    ["an index past the kind", { echo: { ...echo, index: 100 } }, "echo"],
    ["a goal below 50", { echo: { ...echo, goal: 49 } }, "echo"],
    ["a goal above 100", { echo: { ...echo, goal: 101, met: false } }, "echo"],
    ["a routine of 13 parts", { routine: { ...routine, total: 13, index: 13, kind: "repetition", full: true, finished: true } }, "routine"],
    ["full after one bar", { echo, bars: 1 }, "echo"],
    ["three bars", { echo: { ...echo, full: false, met: false }, bars: 3 }, "echo"],
    ["a tempo other than the item's", { echo, bpm: item.bpm + 1 }, "echo"],
    ["met claimed below the goal", { echo, score: 80 }, "echo"],
    ["met denied at the goal", { echo: { ...echo, met: false } }, "echo"],
    ["met with nothing played", { echo, played: 0 }, "echo"],
    ["an assignment id that is no UUID", { task: { ...task, id: "lesson-1" } }, "task"],
    ["a blank title", { task: { ...task, title: "  " } }, "task"],
    ["a title with spaces around it", { task: { ...task, title: " Étude " } }, "task"],
    ["a title of 81 characters", { task: { ...task, title: "x".repeat(81) } }, "task"],
    ["no bars", { task: { ...task, bars: 0 } }, "task"],
    ["an unrounded tempo", { task: { ...task, bpm: 70.05 } }, "task"],
    ["complete as a number", { task: { ...task, complete: 1 } }, "task"],
    ["met without completing", { task: { ...task, complete: false } }, "task"],
    ["met denied when completed at the goal", { task: { ...task, met: false } }, "task"],
  ])("%s", (_name, fields, word) => {
    expect(() => checkRecord(stored(fields))).toThrow(word);
  });
});

test.each<[string, Record<string, unknown>]>([
  ["a goal of 0", { goal: 0 }],
  ["16385 bars", { bars: 16385 }],
  ["a tempo of 401", { bpm: 401 }],
  ["no title", { title: undefined }],
])("an assignment with %s fails with its own word", (_name, fields) => {
  expect(() => checkAssignment({ ...assignment, ...fields })).toThrow("assignment");
});
