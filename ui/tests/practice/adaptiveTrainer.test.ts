// Adaptive tempo from graded notes: windows of `every` bars scored on their own, the streak that a
// rise needs, the limit, and the tracker's commits that shift the windows' indices.
import { describe, expect, test } from "vitest";
import { AdaptiveTrainer, inputUncertain, type Verdict } from "../../src/practice/adaptiveTrainer";
import { PracticeSegment } from "../../src/practice/segment";
import type { Pattern } from "../../src/model/pattern";
import { pattern } from "./practiceFixtures";

interface Run {
  readonly verdicts: Verdict[];
  readonly tempo: number;
}

/**
 * Plays in adaptive mode from time 0, one note per beat `offsets[window]` ms late (null: none),
 * with the new tempo applied as soon as a verdict brings it, and one more bar in which the last window is judged.
 */
function adapt(offsets: readonly (number | null)[], fields: Partial<Pattern> = {}): Run {
  let p = pattern({ mode: "adaptive", bpm: 100, limit: 160, every: 1, ...fields });
  const segment = new PracticeSegment(p);
  const trainer = new AdaptiveTrainer();
  const verdicts: Verdict[] = [];
  let waiting: number[] = [];
  let at = 0;
  const bars = offsets.length * p.every + 1;
  for (let bar = 0; bar < bars; bar += 1) {
    for (let beat = 0; beat < 4; beat += 1) {
      for (const note of waiting.filter((t) => t < at)) segment.note(note);
      waiting = waiting.filter((t) => t >= at);
      const step = { at, bar, beat, span: 60 / p.bpm, bpm: p.bpm };
      const uncertain = inputUncertain({ lost: false, heard: segment.tracker.heard, noisyMicrophone: false });
      const verdict = trainer.sample(p, step, segment.tracker.targets, segment.tracker.notes, uncertain);
      if (verdict) {
        verdicts.push(verdict);
        p = { ...p, bpm: verdict.bpm };
      }
      segment.beat(p, step, trainer);
      const ms = offsets[Math.floor(bar / p.every)];
      if (ms !== null && ms !== undefined) waiting.push(at + ms / 1000);
      at += step.span;
    }
  }
  return { verdicts, tempo: p.bpm };
}

// A steady offset of d ms scores round(100 × (1 − d / 180)).
describe("the tempo follows each window's score", () => {
  test.each<[string, (number | null)[], (number | null)[], number[]]>([
    ["three windows at 99 rise by 5 on the third", [2, 2, 2], [99, 99, 99], [100, 100, 105]],
    ["a window at 96 rises by 2 at once", [7.2], [96], [102]],
    ["a window at 90 keeps the tempo", [18], [90], [100]],
    ["a window at 80 falls by 5", [36], [80], [95]],
    ["a window at 60 falls by 10", [72], [60], [90]],
    ["a window at 96 ends a streak", [2, 2, 7.2, 2, 2, 2], [99, 99, 96, 99, 99, 99], [100, 100, 102, 102, 102, 107]],
    ["a window without any input yet is unscored and keeps the tempo", [null, 2], [null, 99], [100, 100]],
  ])("%s", (_name, offsets, scores, tempos) => {
    const { verdicts } = adapt(offsets);
    expect(verdicts.map((verdict) => verdict.score)).toEqual(scores);
    expect(verdicts.map((verdict) => verdict.bpm)).toEqual(tempos);
  });

  test("the verdict names its bars and counts, and holds from the bar after the one judged in", () => {
    const { verdicts } = adapt([7.2, 7.2], { every: 2 });
    expect(verdicts).toEqual([
      { score: 96, from: 0, to: 1, targets: 8, hits: 8, applyAt: 3, bpm: 102 },
      { score: 96, from: 2, to: 3, targets: 8, hits: 8, applyAt: 5, bpm: 104 },
    ]);
  });

  test("a rise stops at the limit and a tempo above it is not pulled down", () => {
    expect(adapt([7.2, 7.2], { limit: 103 }).tempo).toBe(103);
    expect(adapt([7.2], { bpm: 110, limit: 103 }).tempo).toBe(110);
  });

  test("a late note of the last beat and an early note of the next bar each count in their own window", () => {
    // Notes 60 ms late in the first window, 60 ms early in the second: the edge between them lies
    // before the second window's first beat.
    const early = adapt([60, -60]).verdicts;
    expect(early.map((verdict) => [verdict.targets, verdict.hits])).toEqual([
      [4, 4],
      [4, 4],
    ]);
  });

  test("at 240 BPM the edge moves back by half the distance to the last target, not a full 0.2 s", () => {
    // The edge lies 0.125 s before the bar: a note 100 ms early for it is the new window's.
    expect(adapt([0, -100], { bpm: 240, limit: 400 }).verdicts.map((verdict) => [verdict.targets, verdict.hits])).toEqual([
      [4, 4],
      [4, 4],
    ]);
  });

  // One-beat bars: a window closed at a bar's beat is judged at the first last beat 0.15 s or more later.
  test.each([
    [240, 4, 3],
    [400, 4, 3],
    [300, 8, 4],
  ])("with one-beat bars at %i BPM over %i the first verdict holds from bar %i", (bpm, den, applyAt) => {
    const trainer = new AdaptiveTrainer();
    const p = pattern({ mode: "adaptive", bpm, den, groups: [1], tracks: [{ steps: [2], sound: 0, gain: 1 }], every: 1 });
    const span = (60 / bpm) * (4 / den);
    const first = [0, 1, 2, 3, 4]
      .map((bar) => trainer.sample(p, { at: bar * span, bar, beat: 0, span, bpm }, [], [], false))
      .find((verdict) => verdict !== null);
    expect(first?.applyAt).toBe(applyAt);
  });

  test("a change of the bars per window starts the windows and the streak afresh", () => {
    const trainer = new AdaptiveTrainer();
    const p = pattern({ mode: "adaptive", every: 1 });
    trainer.sample(p, { at: 0, bar: 0, beat: 0, span: 0.5, bpm: 120 }, [], [], false);
    expect(trainer.retainedFrom).toBeCloseTo(-0.2, 9);
    trainer.sample({ ...p, every: 2 }, { at: 0.5, bar: 0, beat: 1, span: 0.5, bpm: 120 }, [], [], false);
    expect(trainer.retainedFrom).toBe(Infinity);
  });
});

describe("long runs", () => {
  test("windows keep their own targets and notes while the tracker commits in batches", () => {
    // 20 windows of 4 bars: far more than the tracker's commit threshold of waiting notes.
    const { verdicts, tempo } = adapt(new Array<number>(20).fill(7.2), { every: 4, limit: 400 });
    expect(verdicts).toHaveLength(20);
    for (const verdict of verdicts) expect([verdict.score, verdict.targets, verdict.hits]).toEqual([96, 16, 16]);
    expect(tempo).toBe(140);
  });
});

describe("uncertainty", () => {
  test.each([
    ["events were lost", { lost: true, heard: 5, noisyMicrophone: false }, true],
    ["nothing was heard yet", { lost: false, heard: 0, noisyMicrophone: false }, true],
    ["the microphone is noisy", { lost: false, heard: 5, noisyMicrophone: true }, true],
    ["notes arrive cleanly", { lost: false, heard: 5, noisyMicrophone: false }, false],
  ])("%s: %s", (_name, state, uncertain) => {
    expect(inputUncertain(state)).toBe(uncertain);
  });
});
