// Planned routines: the daily routine within its minutes, custom intervals, breaks that fit their
// time, and the seconds credited to each part.
import { describe, expect, test } from "vitest";
import { catalogue } from "../../src/model/catalogue";
import { barSeconds } from "../../src/model/pattern";
import { breakPart } from "../../src/practice/breakPart";
import { coachPlan, type CoachPlan } from "../../src/practice/coachPlan";
import { planDailyRoutine } from "../../src/practice/dailyRoutine";
import type { GuidedRecord } from "../../src/practice/guidedRecord";
import { planIntervals } from "../../src/practice/intervals";
import { creditPart } from "../../src/practice/routineCredit";
import { drillPattern } from "../../src/practice/drill";
import { figureOf } from "../../src/practice/figure";
import type { PracticeMinutes } from "../../src/storage/settings";
import { pattern } from "./practiceFixtures";

const settings = (minutes: PracticeMinutes) => ({ minutes, goal: 140, accuracy: 90 });
const fresh = (tempo: number): CoachPlan => coachPlan([], { instrument: "Piano", goal: 140 }, tempo);
const tailored = catalogue("instrument", 0);

describe("the daily routine", () => {
  test("10 minutes at 100 BPM: a 29-bar warm-up at 80 BPM, then main practice, a break and the review", () => {
    const plan = planDailyRoutine(pattern({ bpm: 100, volume: 0.4 }), settings(10), fresh(100), tailored);
    const [warmUp, main, pause, review] = plan.parts;
    expect(plan.parts.map((part) => part.kind)).toEqual(["warmUp", "mainSet", "pauseTime", "recap"]);
    expect(warmUp).toMatchObject({ seconds: 90, active: 87, p: { bpm: 80, end: 29, count: 1, groups: [4], den: 4, volume: 0.4 } });
    expect(main?.p).toMatchObject({ bpm: 100, div: 2, count: 1, mode: "normal" });
    expect(review?.p.bpm).toBe(90);
    expect(pause).toMatchObject({ active: 0, p: { volume: 0, count: 0, groups: [1] } });
    expect(plan.seconds).toBeLessThanOrEqual(600);
    expect(plan.weak).toBeNull();
  });

  test.each<[PracticeMinutes, number]>([
    [5, 60],
    [10, 100],
    [20, 137.5],
    [30, 200],
  ])("%s minutes at %s BPM fill the time without passing it", (minutes, tempo) => {
    const plan = planDailyRoutine(pattern({ bpm: tempo }), settings(minutes), fresh(tempo), tailored);
    expect(plan.seconds).toBeLessThanOrEqual(60 * minutes);
    expect(plan.seconds).toBeGreaterThan(60 * minutes - 2 * Math.max(...plan.parts.map((part) => barSeconds(part.p))));
    for (const part of plan.parts) expect(part.seconds).toBeCloseTo(barSeconds(part.p) * (part.p.end + part.p.count), 9);
  });

  const drill = drillPattern(figureOf(pattern({ groups: [3], tracks: [{ steps: [2, 0, 1], sound: 30, gain: 0.9 }] }), 0), 84);
  const last = (fields: Partial<GuidedRecord>): CoachPlan => ({ ...fresh(100), last: { score: 95, bpm: 100, weakBar: 5, ...fields } as GuidedRecord });

  test("the last session's drill becomes the review, at the drill's tempo, with its weak bar", () => {
    const plan = planDailyRoutine(pattern(), settings(10), last({ drill }), tailored);
    expect(plan.parts[3]?.p).toMatchObject({ groups: [3], bpm: 84, mode: "normal", tracks: [{ steps: [2, 0, 1], sound: 30 }] });
    expect(plan.weak).toBe(5);
  });

  test("a drill too long for a quarter of the routine is left for the main pattern", () => {
    const long = { ...drill, groups: [32], den: 1, tracks: [{ steps: [2, ...new Array<number>(31).fill(1)], sound: 0, gain: 0.9 }], bpm: 10 };
    const plan = planDailyRoutine(pattern(), settings(5), last({ drill: long }), tailored);
    expect(plan.parts[3]?.p.bpm).toBe(90);
    expect(plan.weak).toBeNull();
  });

  test("after a session below the accuracy goal the main practice is 3% slower than it", () => {
    const plan = planDailyRoutine(pattern(), settings(10), last({ score: 80, bpm: 110 }), tailored);
    expect(plan.parts[1]?.p.bpm).toBe(100);
    expect(planDailyRoutine(pattern(), settings(10), { ...last({ score: 80, bpm: 100 }), next: 120 }, tailored).parts[1]?.p.bpm).toBe(97);
  });
});

describe("custom intervals", () => {
  const own = pattern({ groups: [3], den: 8, tracks: [{ steps: [2, 1, 0], sound: 50, gain: 0.5 }], sampleKey: "a".repeat(64), volume: 0.3 });

  test("without a break the repetitions follow each other with a count-in only before the first", () => {
    const plan = planIntervals(own, { bpm: 90, bars: 4, times: 3, rest: 0 });
    expect(plan.parts.map((part) => [part.kind, part.p.count, part.p.end])).toEqual([
      ["repetition", 1, 4],
      ["repetition", 0, 4],
      ["repetition", 0, 4],
    ]);
    // The own click and its key stay with the shape.
    expect(plan.parts[0]?.p).toMatchObject({ bpm: 90, groups: [3], den: 8, volume: 0.3, sampleKey: "a".repeat(64), tracks: [{ steps: [2, 1, 0], sound: 50 }] });
  });

  test("with a break each repetition has its count-in and a break before all but the first", () => {
    const plan = planIntervals(own, { bpm: 90, bars: 4, times: 3, rest: 15 });
    expect(plan.parts.map((part) => [part.kind, part.p.count])).toEqual([
      ["repetition", 1],
      ["pauseTime", 0],
      ["repetition", 1],
      ["pauseTime", 0],
      ["repetition", 1],
    ]);
    expect(plan.seconds).toBeCloseTo(3 * 5 * barSeconds(plan.parts[0]!.p) + 2 * plan.parts[1]!.seconds, 9);
  });

  test.each<[string, { bars?: number; times?: number; rest?: number }, number]>([
    ["two repetitions", { times: 2, rest: 0 }, 2],
    ["twelve repetitions", { times: 12, rest: 0 }, 12],
    ["a break of 120 s", { times: 2, rest: 120 }, 3],
    ["one bar", { bars: 1, times: 2, rest: 0 }, 2],
    ["32 bars", { bars: 32, times: 2, rest: 0 }, 2],
  ])("%s is planned", (_name, change, parts) => {
    expect(planIntervals(own, { bpm: 90, bars: 4, times: 3, rest: 15, ...change }).parts).toHaveLength(parts);
  });

  test.each([
    ["one repetition", { times: 1 }],
    ["13 repetitions", { times: 13 }],
    ["a break of 121 s", { rest: 121 }],
    ["a negative break", { rest: -1 }],
    ["no bars", { bars: 0 }],
    ["33 bars", { bars: 33 }],
    ["half a bar more", { bars: 2.5 }],
  ])("%s is refused", (_name, change) => {
    expect(() => planIntervals(own, { bpm: 90, bars: 4, times: 3, rest: 15, ...change })).toThrow("routine");
  });
});

describe("breaks", () => {
  test.each<[number, number]>([
    [15, 15],
    [31.87, 32],
    [0.6, 1],
    [120, 120],
    [44.4, 44],
  ])("a break of %s s is %s bars that last no longer", (seconds, bars) => {
    const part = breakPart(seconds)!;
    expect(part.p.end).toBe(bars);
    expect(part.seconds).toBeLessThanOrEqual(seconds);
    expect(part.seconds).toBeCloseTo(barSeconds(part.p) * bars, 9);
    expect(part.active).toBe(0);
  });

  test("a break shorter than half a second has no bar", () => {
    expect(breakPart(0.4)).toBeNull();
  });
});

describe("credit of routine parts", () => {
  const part = (active: number) => ({ kind: "repetition" as const, p: pattern(), seconds: active + 2, active });
  const plan = { parts: [part(10.4), { ...part(0), kind: "pauseTime" as const }, part(10.4), part(10.4)], seconds: 0, weak: null };

  test("full parts credit their playing time and the stored seconds add up to the rounded total", () => {
    let run = { plan, id: "r", played: 0 };
    const seconds: number[] = [];
    for (const index of [0, 2, 3]) {
      const credit = creditPart(run, index, 99, true)!;
      seconds.push(credit.seconds);
      run = { ...run, played: credit.played };
    }
    expect(seconds).toEqual([10, 11, 10]);
    expect(creditPart({ ...run, played: 20.8 }, 3, 99, true)?.routine).toEqual({ id: "r", index: 3, total: 3, kind: "repetition", full: true, finished: true });
  });

  test.each<[string, number, number, boolean, number | null]>([
    ["a break is not recorded", 1, 10, true, null],
    ["a part left within 2 s is not recorded", 0, 1.9, false, null],
    ["a part stopped early credits what was played", 2, 6.2, false, 6],
    ["a part cannot credit more than its playing time", 2, 14, false, 10],
  ])("%s", (_name, index, played, full, seconds) => {
    expect(creditPart({ plan, id: "r", played: 0 }, index, played, full)?.seconds ?? null).toBe(seconds);
  });
});
