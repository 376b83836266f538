// The coach's plan from the history, the tempo steps it takes, and the catalogue entries it offers.
import { describe, expect, test } from "vitest";
import { coachPlan } from "../../src/practice/coachPlan";
import { dailyChallenge, tailoredEntry } from "../../src/practice/catalogueChoices";
import type { GuidedRecord, RoutineInfo } from "../../src/practice/guidedRecord";
import { tempoStep } from "../../src/practice/tempoStep";

let clock = 0;
/** A record made after the ones before it. */
function made(score: number | null, bpm: number, fields: Partial<GuidedRecord> = {}): GuidedRecord {
  clock += 1000;
  return { score, bpm, at: clock, instrument: "Piano", day: "2026-01-05", played: 16, seconds: 30, ...fields } as GuidedRecord;
}

const routine = (kind: RoutineInfo["kind"], index: number): RoutineInfo => ({ id: "r1", index, total: 3, kind, full: true, finished: index === 3 });

describe("tempo steps", () => {
  test.each<[number | null, number, number]>([
    [null, 3, 0],
    [100, 3, 5],
    [98, 3, 5],
    [98, 2, 0],
    [97, 0, 2],
    [95, 0, 2],
    [94, 0, 0],
    [85, 0, 0],
    [84, 0, -5],
    [70, 0, -5],
    [69, 0, -10],
    [0, 0, -10],
  ])("a score of %s after a streak of %s moves the tempo by %s", (score, streak, step) => {
    expect(tempoStep(score, streak)).toBe(step);
  });
});

describe("the coach's plan", () => {
  test.each<[string, GuidedRecord[], number, { next: number; level: number; lesson: number }]>([
    ["no history, tempo under the goal", [], 100, { next: 100, level: 0, lesson: 0 }],
    ["no history, tempo over the goal", [], 150, { next: 140, level: 0, lesson: 0 }],
    ["one session at 96 rises by 2 from its tempo", [made(96, 90)], 120, { next: 92, level: 3, lesson: 226 }],
    ["three sessions at 98 or more rise by 5", [made(99, 80), made(98, 90), made(100, 100)], 120, { next: 105, level: 3, lesson: 228 }],
    ["a session at 60 falls by 10", [made(60, 100)], 120, { next: 90, level: 0, lesson: 1 }],
    ["the mean of the newest five decides the level", [made(10, 100), made(80, 100), made(80, 100), made(80, 100), made(80, 100), made(80, 100)], 120, { next: 95, level: 1, lesson: 81 }],
    ["sessions without a score or on another instrument do not count", [made(90, 100), made(null, 70), made(40, 70, { instrument: "Bass" })], 120, { next: 100, level: 2, lesson: 151 }],
    [
      "of a routine with its main practice only that part counts",
      [made(40, 80, { routine: routine("warmUp", 1) }), made(90, 100, { routine: routine("mainSet", 2) }), made(40, 90, { routine: routine("recap", 3) })],
      120,
      { next: 100, level: 2, lesson: 151 },
    ],
    ["a routine without its main practice counts every part", [made(90, 100, { routine: routine("warmUp", 1) }), made(60, 90, { routine: routine("recap", 3) })], 120, { next: 80, level: 1, lesson: 77 }],
  ])("%s", (_name, records, tempo, expected) => {
    const plan = coachPlan(records, { instrument: "Piano", goal: 140 }, tempo);
    expect({ next: plan.next, level: plan.level, lesson: plan.lesson }).toEqual(expected);
  });

  // Five sessions whose mean is on a level's lower bound, or just below it.
  test.each<[number[], number]>([
    [[70, 70, 70, 70, 69], 0],
    [[70, 70, 70, 70, 70], 1],
    [[85, 85, 85, 85, 84], 1],
    [[85, 85, 85, 85, 85], 2],
    [[95, 95, 95, 95, 94], 2],
    [[95, 95, 95, 95, 95], 3],
  ])("sessions scoring %j give level %i", (scores, level) => {
    expect(coachPlan(scores.map((score) => made(score, 100)), { instrument: "Piano", goal: 140 }, 100).level).toBe(level);
  });

  test("a lesson moves on with every session up to 74 within a level", () => {
    const records = Array.from({ length: 80 }, () => made(50, 100));
    expect(coachPlan(records, { instrument: "Piano", goal: 140 }, 100)).toMatchObject({ level: 0, lesson: 74 });
    expect(coachPlan(records.slice(0, 74), { instrument: "Piano", goal: 140 }, 100).lesson).toBe(74);
    expect(coachPlan(records.slice(0, 73), { instrument: "Piano", goal: 140 }, 100).lesson).toBe(73);
  });

  test("the lesson stays within the catalogue at the top level", () => {
    const records = Array.from({ length: 90 }, () => made(99, 100));
    expect(coachPlan(records, { instrument: "Piano", goal: 140 }, 100).lesson).toBe(299);
  });
});

describe("catalogue choices", () => {
  test("the tailored exercise is the instrument's block at the level, turned by the lesson", () => {
    expect(tailoredEntry({ level: 2, lesson: 157 }, "Guitar")).toEqual({ kind: "instrument", index: 32 });
    expect(tailoredEntry({ level: 3, lesson: 299 }, "Voice")).toEqual({ kind: "instrument", index: 199 });
  });

  test("the daily challenge changes at 00:00 UTC and holds through the UTC day", () => {
    const midnight = Date.UTC(2026, 11, 21);
    const before = dailyChallenge(midnight - 1);
    const at = dailyChallenge(midnight);
    expect(before.kind).toBe("lessons");
    expect(at.index).toBe((before.index + 1) % 300);
    expect(dailyChallenge(midnight + 86_400_000 - 1)).toEqual(at);
    expect(dailyChallenge(midnight + 86_400_000).index).toBe((at.index + 1) % 300);
  });
});
