// A segment from the engine's steps to its result: targets, what is scored, coaching, live offsets.
import { describe, expect, test } from "vitest";
import type { MapRow } from "../../src/model/pattern";
import { segmentEnding, type InputState } from "../../src/practice/ending";
import { figureOf } from "../../src/practice/figure";
import { PracticeSegment } from "../../src/practice/segment";
import { beatTargets } from "../../src/practice/target";
import { analysisText } from "../../src/screens/metro/analysis";
import { texts } from "../../src/texts";
import { pattern, play } from "./practiceFixtures";

describe("targets of a step", () => {
  const withPoint: MapRow = [0, 120, 4, 4, [[0.5, 60]]];
  test.each<[string, Parameters<typeof pattern>[0], number, [number, number, number][]]>([
    ["a quarter note", {}, 0, [[0, 0.5, 120]]],
    ["even eighths", { div: 2 }, 0, [[0, 0.25, 120], [0.25, 0.25, 120]]],
    ["swung eighths move the off-beat", { div: 2, swing: 75 }, 0, [[0, 0.25, 120], [0.375, 0.25, 120]]],
    ["triplets are never swung", { div: 3, swing: 75 }, 0, [[0, 1 / 6, 120], [1 / 6, 1 / 6, 120], [1 / 3, 1 / 6, 120]]],
    ["a rest has none", { tracks: [{ steps: [2, 0, 1, 1], sound: 0, gain: 1 }] }, 1, []],
    ["a tempo point inside the beat slows its second half", { div: 2, map: [withPoint] }, 0, [[0, 0.25, 120], [0.25, 0.5, 60]]],
  ])("%s", (_name, fields, beat, expected) => {
    const p = pattern(fields);
    const targets = beatTargets(p, figureOf(p, 0), { at: 0, bar: 0, beat, span: 0.5, bpm: 120 });
    expect(targets.map((t) => [t.at, t.span, t.bpm])).toEqual(expected.map(([at, span, bpm]) => [expect.closeTo(at, 12), expect.closeTo(span, 12), bpm]));
    expect(targets.map((t) => t.sub)).toEqual(expected.map((_t, j) => j));
  });

  test("with a map, every beat is a target and the figure follows the row's meter", () => {
    const mapped = pattern({ map: [[0, 120, 3, 8]], tracks: [{ steps: [2, 0, 0, 0], sound: 50, gain: 1 }, { steps: [1, 1], sound: 3, gain: 0.5 }] });
    const figure = figureOf(mapped, 5);
    expect(beatTargets(mapped, figure, { at: 1, bar: 5, beat: 2, span: 0.25, bpm: 120 })).toHaveLength(1);
    expect(figure).toMatchObject({ groups: [3], den: 8, unit: 1 });
    expect(figure.tracks).toEqual([
      { steps: [2, 1, 1], sound: 0, gain: 1 },
      { steps: [1, 1, 0], sound: 3, gain: 0.5 },
    ]);
  });
});

describe("what is scored", () => {
  const input = (fields: Partial<InputState>): InputState => ({ dropped: false, noisy: false, source: "", heard: 0, listen: 0, mode: "normal", ...fields });
  test.each<[string, Partial<InputState>, boolean, string | null]>([
    ["no input in normal mode: not scored, no reason", {}, true, null],
    ["no input in a challenge: scored", { mode: "challenge" }, false, null],
    ["lost native events", { dropped: true, heard: 5, source: "tap" }, true, "incomplete"],
    ["a noisy microphone that gave the last note", { noisy: true, heard: 5, source: "mic", listen: 1 }, true, "check"],
    ["a noisy microphone that heard nothing", { noisy: true, listen: 1 }, true, "check"],
    ["noise while the last note was a tap", { noisy: true, heard: 5, source: "tap", listen: 1 }, false, null],
    ["a listening microphone that heard nothing in quiet", { listen: 1 }, false, null],
  ])("%s", (_name, fields, ungraded, reason) => {
    expect(segmentEnding(input(fields))).toEqual({ ungraded, reason });
  });

  test.each([
    ["normal", null],
    ["challenge", 0],
  ] as const)("a silent run in %s mode scores %s", (mode, expected) => {
    const p = pattern({ mode });
    const { segment, end } = play(p, 4, () => null);
    const result = segment.result(end, segmentEnding({ dropped: false, noisy: false, source: "", heard: 0, listen: 0, mode }), []);
    expect(result.score).toBe(expected);
    expect("ungraded" in result).toBe(false);
    expect(result).toMatchObject({ miss: 16, bars: 4, seconds: 8, start: 120, bpm: 120 });
  });

  test("lost native events store incomplete and no score", () => {
    const { segment, end } = play(pattern(), 4, () => 0);
    const result = segment.result(end, segmentEnding({ dropped: true, noisy: false, source: "tap", heard: 16, listen: 0, mode: "normal" }), []);
    expect([result.score, result.ungraded, result.focus]).toEqual([null, "incomplete", undefined]);
  });

  test("a note for a stretch already committed makes the segment incomplete", () => {
    // Enough waiting to commit: 80 bars of sixteenths at 240 BPM is 80 s.
    const p = pattern({ bpm: 240, div: 4 });
    const { segment, end } = play(p, 80, () => 0);
    expect(segment.tracker.committed).toBeGreaterThan(60);
    segment.note(10);
    const result = segment.result(end, { ungraded: false, reason: null }, []);
    expect([result.score, result.ungraded]).toEqual([null, "incomplete"]);
  });
});

describe("the on-time band of ±25 ms", () => {
  // Beat 2 of four bars played off by the offset, every other beat on time. The bound itself is
  // checked on exact offsets with the grading test: note times in seconds do not land on it.
  test.each<[number, number, number, string | undefined, string]>([
    [-26, 4, 0, "early", "Early · -26 ms"],
    [-24, 0, 0, undefined, "On time · -24 ms"],
    [22, 0, 0, undefined, "On time · +22 ms"],
    [24, 0, 0, undefined, "On time · +24 ms"],
    [26, 0, 4, "late", "Late · +26 ms"],
  ])("%i ms: %i early, %i late, focus %s, shown as %s", (ms, early, late, kind, line) => {
    const { segment, end } = play(pattern(), 4, (_bar, beat) => (beat === 2 ? ms : 0));
    const result = segment.result(end, { ungraded: false, reason: null }, []);
    expect([result.early, result.late, result.focus?.kind]).toEqual([early, late, kind]);
    if (kind) expect(result.focus).toMatchObject({ beat: 2, count: 4, ms });
    expect(analysisText(texts("en"), { ms, bpm: null }, null)).toBe(line);
  });
});

describe("coaching", () => {
  const graded = { ungraded: false, reason: null };
  test("a clean segment has no focus and no drill", () => {
    const { segment, end } = play(pattern(), 8, (bar, beat) => ((bar + beat) % 3) - 1);
    const result = segment.result(end, graded, []);
    expect(result.score).toBeGreaterThan(95);
    expect([result.focus, result.drill]).toEqual([undefined, undefined]);
  });

  test("beat 2 always late: the focus is there, and its drill repeats the bar at 0.9 × its tempo", () => {
    const { segment, end } = play(pattern(), 8, (bar, beat) => (beat === 2 ? 40 + bar : 0));
    const result = segment.result(end, graded, []);
    expect(result.focus).toEqual({ beat: 2, sub: 0, kind: "late", count: 8, total: 8, clean: 0, ms: 44, bpm: 120 });
    expect([result.weak, result.weakBar]).toEqual([2, 7]);
    expect(result.drill).toMatchObject({ bpm: 108, groups: [4], count: 1, end: 8, mode: "challenge" });
  });

  test("a run of nothing but misses still gets its focus and drill, but no comparison", () => {
    const challenge = pattern({ mode: "challenge" });
    const first = play(challenge, 8, (_bar, beat) => (beat === 2 ? 45 : 0));
    const before = first.segment.result(first.end, graded, []);
    const past = [{ score: before.score, focus: before.focus, drill: before.drill! }];
    const silent = play(challenge, 4, () => null);
    const result = silent.segment.result(silent.end, graded, past);
    expect([result.score, result.miss, result.comparison]).toEqual([0, 16, undefined]);
    expect(result.focus).toEqual({ beat: 0, sub: 0, kind: "miss", count: 4, total: 4, clean: 0, ms: 0, bpm: 120 });
    expect([result.weak, result.weakBar]).toEqual([0, 0]);
    expect(result.drill).toMatchObject({ bpm: 108, mode: "challenge" });
  });

  test("a drill played clean at its tempo is compared with its focus and earns the reprise at the old tempo", () => {
    const first = play(pattern(), 8, (_bar, beat) => (beat === 2 ? 45 : 0));
    const before = first.segment.result(first.end, graded, []);
    const drill = before.drill!;
    const past = [{ score: before.score, focus: before.focus, drill }];
    const again = play(drill, 8, () => 0);
    const after = again.segment.result(again.end, graded, past);
    expect(after.comparison).toEqual({ beat: 2, sub: 0, div: 1, clean: 0, total: 8, bpm: 120, now: 8, attempts: 8 });
    expect(after.reprise).toMatchObject({ bpm: 120, mode: "challenge", end: 8, count: 1 });
    const sloppy = play(drill, 8, (bar, beat) => (beat === 2 && bar === 3 ? 60 : 0));
    expect(sloppy.segment.result(sloppy.end, graded, past)).toMatchObject({ comparison: { now: 7, attempts: 8 } });
    expect(sloppy.segment.result(sloppy.end, graded, past).reprise).toBeUndefined();
  });
});

describe("live offsets", () => {
  test.each<[string, Parameters<typeof pattern>[0], number, number | null]>([
    ["a note 30 ms after a beat", {}, 0.53, 30],
    ["a note nearer the coming beat is early for it", {}, 0.93, -70],
    ["a coming rest is no beat to be early for", { tracks: [{ steps: [2, 1, 0, 1], sound: 0, gain: 1 }] }, 0.93, 430],
  ])("%s", (_name, fields, t, ms) => {
    const p = pattern(fields);
    const segment = new PracticeSegment(p);
    segment.beat(p, { at: 0, bar: 0, beat: 0, span: 0.5, bpm: 120 });
    segment.beat(p, { at: 0.5, bar: 0, beat: 1, span: 0.5, bpm: 120 });
    expect(segment.note(t)?.ms).toBe(ms);
  });

  test("nothing to compare before the first step", () => {
    expect(new PracticeSegment(pattern()).note(1)).toBeNull();
  });
});
