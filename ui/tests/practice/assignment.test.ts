// A practice assignment as the student plays it: what its run completed and met, the record it
// makes, and the bars and title a new assignment starts from.
import { describe, expect, test } from "vitest";
import { assignmentBars, assignmentTitle, taskInfo, taskRecord } from "../../src/practice/assignment";
import type { TaskInfo } from "../../src/practice/guidedRecord";
import { makeRecord } from "../../src/practice/record";
import { checkRecord } from "../../src/practice/recordCheck";
import { pattern, play } from "./practiceFixtures";

const task = { id: "0f8fad5b-d9cb-469f-a165-70867728950e", title: "Étude 4, bars 1–8", goal: 80, bars: 4, bpm: 120 };

describe("completion", () => {
  test.each<[string, { bars: number; played: number; score: number | null }, boolean, Pick<TaskInfo, "complete" | "met">]>([
    ["finished by the engine with every bar, at the goal", { bars: 4, played: 16, score: 80 }, true, { complete: true, met: true }],
    ["finished by the engine with every bar, below the goal", { bars: 4, played: 16, score: 79 }, true, { complete: true, met: false }],
    ["finished with every bar, unscored", { bars: 4, played: 16, score: null }, true, { complete: true, met: false }],
    ["finished with every bar, nothing played", { bars: 4, played: 0, score: 100 }, true, { complete: true, met: false }],
    ["stopped early", { bars: 3, played: 12, score: 95 }, false, { complete: false, met: false }],
    ["stopped by the user in its last bar", { bars: 4, played: 15, score: 95 }, false, { complete: false, met: false }],
    ["finished short of its bars", { bars: 3, played: 12, score: 95 }, true, { complete: false, met: false }],
  ])("a run %s", (_name, result, finished, expected) => {
    expect(taskInfo(task, result, finished)).toEqual({ ...task, ...expected });
  });
});

describe("the record", () => {
  const run = (offset: number) => {
    const played = play(pattern({ bpm: 120, mode: "challenge", end: 4 }), 4, () => offset);
    const result = played.segment.result(played.end, { ungraded: false, reason: null }, []);
    const context = { pattern: pattern(), song: "preset-2", backing: false, instrument: "Piano", accuracy: 90, goalTempo: 60, now: new Date(2026, 0, 5), id: "r-7" } as const;
    return { result, record: makeRecord(result, context)! };
  };

  test.each([
    ["on the beat", 0, true],
    ["80 ms late throughout", 80, false],
  ] as const)("played %s: carries the task, its goal is the task met, and it passes the backup check", (_name, offset, met) => {
    const { result, record } = run(offset);
    const made = taskRecord(record, taskInfo(task, result, true));
    expect([made.task, made.goal, made.song]).toEqual([{ ...task, complete: true, met }, met, ""]);
    expect(() => checkRecord(JSON.parse(JSON.stringify(made)))).not.toThrow();
  });
});

describe("a new assignment", () => {
  const score = { key: "a".repeat(64), title: "  Minuet in G ", order: [0, 1, 2, 3, 4, 5] };
  test.each<[string, Parameters<typeof pattern>[0], number | null, number]>([
    ["the bars entered", { end: 12 }, 20, 20],
    ["the pattern's end when none is entered", { end: 12 }, null, 12],
    ["8 bars without either", { end: 0 }, null, 8],
    ["at most the score's bars", { score, end: 0 }, 20, 6],
    ["at most 16384 bars", { end: 0 }, 20000, 16384],
  ])("plays %s", (_name, fields, entered, bars) => {
    expect(assignmentBars(pattern(fields), entered)).toBe(bars);
  });

  test.each<[string, Parameters<typeof pattern>[0], string, string]>([
    ["the title entered, trimmed", { score }, "  Scales, hands apart ", "Scales, hands apart"],
    ["the score's title when none is entered", { score }, "   ", "Minuet in G"],
    ["nothing without a score or a title", {}, "", ""],
  ])("is named by %s", (_name, fields, entered, title) => {
    expect(assignmentTitle(pattern(fields), entered)).toBe(title);
  });
});
