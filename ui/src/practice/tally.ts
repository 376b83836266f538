// Running statistics of graded targets in bounded memory: counts, the running mean and variance of
// the offsets, the combo, the last offsets, and where the timing was weakest by beat and by bar.
import { ON_TIME_MS } from "./grading";
import type { Target } from "./target";

/** Sees every graded target; `ms` is null for a miss. */
export type Observer = (target: Target, ms: number | null, doubled: boolean) => void;

const comboWindow = 40;
const weightScale = 80;

export class Tally {
  played = 0;
  miss = 0;
  extra = 0;
  early = 0;
  late = 0;
  /** Sum of signed offsets, ms. */
  total = 0;
  absolute = 0;
  varianceSum = 0;
  combo = 0;
  best = 0;
  offsets: number[] = [];
  /** Timing weight by beat index, in the order the beats were first reached. */
  readonly weak = new Map<number, number>();
  bar = Number.NaN;
  barWeight = 0;
  bestWeight = 0;
  weakBar = 0;

  constructor(
    private readonly observer: Observer,
    readonly limit: number,
  ) {}

  grade(target: Target, ms: number | null, doubled: boolean): void {
    this.observer(target, ms, doubled);
    const weight = ms === null ? 1 : Math.min(1, Math.abs(ms) / weightScale);
    this.weak.set(target.beat, (this.weak.get(target.beat) ?? 0) + weight);
    if (target.bar !== this.bar) {
      this.bar = target.bar;
      this.barWeight = 0;
    }
    this.barWeight += weight;
    if (this.barWeight > this.bestWeight) {
      this.bestWeight = this.barWeight;
      this.weakBar = this.bar;
    }
    if (ms === null) {
      this.combo = 0;
      this.miss += 1;
      return;
    }
    const d = ms - this.total / Math.max(1, this.played);
    this.total += ms;
    this.played += 1;
    this.varianceSum += d * (ms - this.total / this.played);
    this.absolute += Math.abs(ms);
    if (ms < -ON_TIME_MS) this.early += 1;
    if (ms > ON_TIME_MS) this.late += 1;
    this.combo = Math.abs(ms) <= comboWindow ? this.combo + 1 : 0;
    this.best = Math.max(this.best, this.combo);
    this.offsets.push(ms);
  }

  /** Keeps the last `limit` offsets. */
  trim(): void {
    if (this.offsets.length > this.limit) this.offsets = this.offsets.slice(-this.limit);
  }

  /** The beat with the largest weight, the first reached on ties; 0 when nothing was graded. */
  weakest(): number {
    let beat = 0;
    let largest = -Infinity;
    for (const [at, weight] of this.weak) {
      if (weight > largest) {
        largest = weight;
        beat = at;
      }
    }
    return beat;
  }
}
