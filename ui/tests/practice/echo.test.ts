// Play-back exercises: the example and the answer, what the answer records, and progress per kind.
import { describe, expect, test } from "vitest";
import { catalogue } from "../../src/model/catalogue";
import { echoInfo, echoProgress, planEcho } from "../../src/practice/echoPlan";
import type { EchoInfo, GuidedRecord } from "../../src/practice/guidedRecord";
import { pattern } from "./practiceFixtures";

describe("the exercise", () => {
  test("one bar to hear after a count-in, then two bars to play back with the click muted", () => {
    const plan = planEcho("basic", 27, pattern({ volume: 0.35, mute: false }), 85);
    const item = catalogue("basic", 27);
    const [example, answer] = plan.parts;
    expect(plan.echo).toEqual({ kind: "basic", index: 27, goal: 85 });
    expect(example).toMatchObject({ tracks: item.tracks, bpm: item.bpm, volume: 0.35, count: 1, end: 1, mode: "normal", mute: false });
    expect(answer).toMatchObject({ tracks: item.tracks, bpm: item.bpm, volume: 0.35, count: 0, end: 2, mode: "challenge", mute: true });
  });

  const plan = planEcho("lessons", 3, pattern(), 80);
  test.each<[string, { bars: number; played: number; score: number | null }, boolean, Pick<EchoInfo, "full" | "met">]>([
    ["played in full at the goal", { bars: 2, played: 12, score: 80 }, true, { full: true, met: true }],
    ["played in full below the goal", { bars: 2, played: 12, score: 79 }, true, { full: true, met: false }],
    ["stopped in the second bar", { bars: 2, played: 6, score: 95 }, false, { full: false, met: false }],
    ["ended after one bar", { bars: 1, played: 6, score: 95 }, true, { full: false, met: false }],
    ["in full with nothing played", { bars: 2, played: 0, score: 100 }, true, { full: true, met: false }],
    ["in full without a score", { bars: 2, played: 12, score: null }, true, { full: true, met: false }],
  ])("an answer %s", (_name, result, finished, expected) => {
    expect(echoInfo(plan, result, finished)).toEqual({ kind: "lessons", index: 3, goal: 80, version: 1, ...expected });
  });
});

describe("progress", () => {
  const record = (index: number, score: number | null, met: boolean, fields: Partial<GuidedRecord> = {}) =>
    ({ instrument: "Piano", score, echo: { kind: "basic", index, goal: 80, version: 1, full: true, met }, ...fields }) as GuidedRecord;

  test("passes, best scores and the next exercise count full exercises of the kind and instrument", () => {
    const records = [
      record(0, 85, true),
      record(0, 70, false),
      record(1, 90, true),
      record(2, 60, false),
      record(2, 99, true, { instrument: "Bass" }),
      record(3, 99, true, { echo: { kind: "poly", index: 3, goal: 80, version: 1, full: true, met: true } }),
      record(4, 99, false, { echo: { kind: "basic", index: 4, goal: 80, version: 1, full: false, met: false } }),
    ];
    const progress = echoProgress(records, "basic", "Piano");
    expect([...progress.passes].sort()).toEqual([0, 1]);
    expect([...progress.best.entries()].sort()).toEqual([
      [0, 85],
      [1, 90],
      [2, 60],
    ]);
    expect(progress.next).toBe(2);
  });

  test("when every exercise is passed the next is the last", () => {
    const records = Array.from({ length: 50 }, (_, index) => record(index, 90, true, { echo: { kind: "poly", index, goal: 80, version: 1, full: true, met: true } }));
    expect(echoProgress(records, "poly", "Piano").next).toBe(49);
  });
});
