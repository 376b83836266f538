// Grading a batch: which note goes to which target, the match window, doubles, and the score.
import { describe, expect, test } from "vitest";
import { batch, matchWindow } from "../../src/practice/batch";
import { summarise, score } from "../../src/practice/summary";
import { Tally } from "../../src/practice/tally";
import { Coach } from "../../src/practice/coach";
import { timingOf } from "../../src/practice/grading";
import { analysisText } from "../../src/screens/metro/analysis";
import { texts } from "../../src/texts";
import { beatTargets } from "../../src/practice/target";
import { figureOf } from "../../src/practice/figure";
import { pattern, target } from "./practiceFixtures";

const graded = (targets: ReturnType<typeof target>[], notes: number[], limit = Infinity) => {
  const tally = new Tally(() => undefined, 128);
  batch(targets, notes, limit, tally);
  return { tally, summary: summarise(tally, false) };
};

test("twenty targets all played with mae 18 ms, jitter 21 ms and two extra notes score 77", () => {
  const targets = Array.from({ length: 20 }, (_, k) => target(k * 0.5));
  // Four notes 40 ms late and sixteen 12.5 ms early: mean −2, mae 18, jitter 21.
  const notes = targets.map((t, k) => t.at + (k < 4 ? 0.04 : -0.0125));
  // A second note on the first target, farther than its first, and one between two targets.
  notes.push(0.15, 3.25);
  const { summary } = graded(targets, notes);
  expect(summary).toMatchObject({ played: 20, miss: 0, extra: 2, late: 4, early: 0 });
  expect(summary.mean).toBeCloseTo(-2, 9);
  expect(summary.mae).toBeCloseTo(18, 9);
  expect(summary.jitter).toBeCloseTo(21, 9);
  expect(summary.score).toBe(77);
  expect(score(20, 0, 2, 18, 21)).toBe(77);
});

// round(100 × played / (played + miss + extra) × max(0, 1 − mae / 180 − jitter / 420)).
test.each<[string, [number, number, number, number, number], number]>([
  ["everything played on the beat", [10, 0, 0, 0, 0], 100],
  ["two of ten missed", [8, 2, 0, 0, 0], 80],
  ["two extra notes over eight played", [8, 0, 2, 0, 0], 80],
  ["a mean absolute offset of 90 ms halves it", [10, 0, 0, 90, 0], 50],
  ["a jitter of 210 ms halves it", [10, 0, 0, 0, 210], 50],
  ["an offset of 180 ms leaves nothing", [10, 0, 0, 180, 0], 0],
  ["beyond it the score stays at 0", [10, 0, 0, 200, 100], 0],
  ["a jitter of 420 ms leaves nothing", [10, 0, 0, 0, 420], 0],
])("score: %s", (_name, [played, miss, extra, mae, jitter], expected) => {
  expect(score(played, miss, extra, mae, jitter)).toBe(expected);
});

describe("which target a note goes to", () => {
  const two = () => [target(1.0), target(1.25)];
  test.each<[string, number[], (number | null)[], number]>([
    ["a note halfway between two targets goes to the earlier one", [1.125], [125, null], 0],
    ["a note just past halfway goes to the later one", [1.1251], [null, -124.9], 0],
    ["two notes 10 ms apart around one target: the closer one counts, the other is extra", [0.993, 1.003], [3, null], 1],
    ["the same two the other way round", [0.997, 1.007], [-3, null], 1],
    ["a note beyond the window of every target is extra", [1.5], [null, null], 1],
    ["notes are sorted before matching", [1.26, 1.01], [10, 10], 0],
  ])("%s", (_name, notes, offsets, extra) => {
    const seen: (number | null)[] = [];
    const tally = new Tally((_target, ms) => seen.push(ms === null ? null : Math.round(ms * 10) / 10), 128);
    batch(two(), notes, Infinity, tally);
    expect(seen).toEqual(offsets);
    expect(tally.extra).toBe(extra);
  });

  test("notes later than the limit are neither graded nor extra", () => {
    const { tally } = graded([target(1)], [1.01, 1.3], 1.2);
    expect([tally.played, tally.extra]).toEqual([1, 0]);
  });
});

describe("the match window", () => {
  const sixteenths = pattern({ bpm: 240, div: 4 });
  const [first] = beatTargets(sixteenths, figureOf(sixteenths, 0), { at: 0, bar: 0, beat: 0, span: 0.25, bpm: 240 });
  test("at 240 BPM with div 4 the window is 0.47 × 62.5 ms = 29.4 ms, not 200 ms", () => {
    expect(first?.span).toBeCloseTo(0.0625, 12);
    expect(matchWindow(first!) * 1000).toBeCloseTo(29.375, 9);
  });
  test.each([
    [0.029, 1, 0],
    [-0.029, 1, 0],
    [0.03, 0, 1],
    [0.1, 0, 1],
  ])("a note %s s from it: played %s, extra %s", (offset, played, extra) => {
    const { tally } = graded([first!], [offset]);
    expect([tally.played, tally.extra]).toEqual([played, extra]);
  });
  test("slow targets get 200 ms at most", () => {
    expect(matchWindow(target(0, 2))).toBe(0.2);
  });
});

describe("on time within 25 ms either way", () => {
  test.each<[number, number, number, string | undefined, string]>([
    [-26, 1, 0, "early", "Early · -26 ms"],
    [-25, 0, 0, undefined, "On time · -25 ms"],
    [-24, 0, 0, undefined, "On time · -24 ms"],
    [0, 0, 0, undefined, "On time · 0 ms"],
    [24, 0, 0, undefined, "On time · +24 ms"],
    [25, 0, 0, undefined, "On time · +25 ms"],
    [26, 0, 1, "late", "Late · +26 ms"],
  ])("%i ms: %i early, %i late, coached as %s, shown as %s", (ms, early, late, kind, line) => {
    const coach = new Coach();
    const tally = new Tally(coach.observe, 128);
    tally.grade(target(0), ms, false);
    expect([tally.early, tally.late]).toEqual([early, late]);
    expect(coach.complete([], true).focus?.kind).toBe(kind);
    expect(timingOf(ms)).toBe(kind ?? "center");
    expect(analysisText(texts("en"), { ms, bpm: null }, null)).toBe(line);
  });

  test.each([
    [-40, 3],
    [40, 3],
    [-41, 0],
    [41, 0],
  ])("a third note %i ms off keeps the combo at %i", (ms, combo) => {
    const tally = new Tally(() => undefined, 128);
    for (const offset of [0, 0, ms]) tally.grade(target(0), offset, false);
    expect([tally.combo, tally.best]).toEqual([combo, Math.max(2, combo)]);
  });

  test("a doubled note within the band is coached as extra", () => {
    const coach = new Coach();
    coach.observe(target(0), 25, true);
    expect(coach.complete([], true).focus?.kind).toBe("extra");
  });
});

describe("the running figures", () => {
  test("counts, combo, weakest beat and bar, and only the last offsets kept", () => {
    // Bars 1 and 2 each miss a note (weight 1 apiece, the earlier bar wins the tie); bar 3 has
    // one note 30 ms late and one 30 ms early.
    const offsets: (number | null)[][] = [
      [0, 5, -5, 10],
      [null, 0, 0, 0],
      [0, 0, null, 0],
      [30, -30, 0, 0],
    ];
    const targets = offsets.flatMap((bar, b) => bar.map((_ms, beat) => target(b * 2 + beat * 0.5, 0.5, { beat, bar: b })));
    const notes = offsets.flatMap((bar, b) => bar.flatMap((ms, beat) => (ms === null ? [] : [b * 2 + beat * 0.5 + ms / 1000])));
    const tally = new Tally(() => undefined, 3);
    batch(targets, notes, Infinity, tally);
    const summary = summarise(tally, false);
    expect(summary).toMatchObject({ played: 14, miss: 2, early: 1, late: 1, combo: 5, best: 5, weak: 0, weakBar: 1 });
    expect(summary.offsets.map(Math.round)).toEqual([-30, 0, 0]);
  });

  test.each([
    ["nothing to grade", 0, 0, false, null],
    ["ungraded", 3, 1, true, null],
  ])("%s gives no score", (_name, played, miss, ungraded, expected) => {
    const tally = new Tally(() => undefined, 128);
    tally.played = played;
    tally.miss = miss;
    expect(summarise(tally, ungraded).score).toBe(expected);
  });
});
