// The figures of a graded segment and its score.
import type { Tally } from "./tally";

export interface Summary {
  readonly score: number | null;
  readonly played: number;
  readonly miss: number;
  readonly extra: number;
  readonly early: number;
  readonly late: number;
  readonly mean: number;
  readonly mae: number;
  readonly jitter: number;
  readonly combo: number;
  readonly best: number;
  readonly weak: number;
  readonly weakBar: number;
  readonly offsets: readonly number[];
}

const maeScale = 180;
const jitterScale = 420;

/** Hits over everything that counted, scaled down by how far and how unevenly the notes lay. */
export function score(played: number, miss: number, extra: number, mae: number, jitter: number): number {
  return Math.round(((100 * played) / (played + miss + extra)) * Math.max(0, 1 - mae / maeScale - jitter / jitterScale));
}

export function summarise(tally: Tally, ungraded: boolean): Summary {
  const { played, miss, extra, early, late, combo, best, weakBar } = tally;
  const n = Math.max(1, played);
  const mean = tally.total / n;
  const mae = tally.absolute / n;
  const jitter = Math.sqrt(Math.max(0, tally.varianceSum) / n);
  const graded = !ungraded && played + miss > 0;
  return {
    score: graded ? score(played, miss, extra, mae, jitter) : null,
    played,
    miss,
    extra,
    early,
    late,
    mean,
    mae,
    jitter,
    combo,
    best,
    weak: tally.weakest(),
    weakBar,
    offsets: [...tally.offsets],
  };
}
