// One segment's grading: targets and notes wait until their stretch can no longer change, then are
// graded in batches, so an hour-long run holds only the last seconds in memory.
import { batch } from "./batch";
import { Coach, type Coaching, type PastSession } from "./coach";
import { summarise, type Summary } from "./summary";
import { Tally } from "./tally";
import type { Target } from "./target";
import { TempoHistogram } from "./tempoHistogram";

/** The adaptive trainer's hold on the newest targets and notes: they are not committed before it lets go. */
export interface RetainedWindow {
  /** Time from which the trainer still needs the targets. */
  readonly retainedFrom: number;
  /** Index of the first waiting target the trainer still needs. */
  readonly retainedIndex: number;
  /** Told how many targets and notes left its window. */
  left(targets: number, notes: number): void;
}

export type UngradedReason = "check" | "incomplete";

export interface Report extends Summary, Omit<Coaching, "weak" | "weakBar"> {
  readonly ungraded?: UngradedReason;
}

export const COMMIT_THRESHOLD = 512;
const checkEvery = 0.5;
const horizon = 8;
const settle = 0.2;
const recentKept = 10;
const offsetsKept = 128;

export class PracticeTracker {
  notes: number[] = [];
  targets: Target[] = [];
  recent: number[] = [];
  readonly tempo = new TempoHistogram();
  committed = -Infinity;
  nextCheck = -Infinity;
  lastTarget: Target | null = null;
  incomplete = false;
  /** Notes received in this segment, graded or not. */
  heard = 0;
  readonly coach = new Coach();
  readonly tally = new Tally(this.coach.observe, offsetsKept);

  hit(t: number): void {
    const previous = this.recent[this.recent.length - 1];
    if (previous !== undefined) this.tempo.add(t - previous);
    this.recent.push(t);
    if (this.recent.length > recentKept) this.recent.shift();
    this.heard += 1;
    // Its stretch is graded already: grading it now would be wrong.
    if (t <= this.committed) {
      this.incomplete = true;
      return;
    }
    this.notes.push(t);
  }

  addTargets(targets: readonly Target[]): void {
    for (const target of targets) this.targets.push(target);
  }

  advance(u: number, trainer?: RetainedWindow): void {
    if (u < this.nextCheck || this.targets.length + this.notes.length < COMMIT_THRESHOLD) return;
    this.nextCheck = u + checkEvery;
    const h = Math.min(u - horizon, trainer?.retainedFrom ?? Infinity);
    const most = Math.min(this.targets.length, trainer?.retainedIndex ?? Infinity);
    let count = 0;
    while (count < most && (this.targets[count] as Target).at + settle < h) count += 1;
    const v = count > 0 ? (this.targets[count - 1] as Target) : undefined;
    const n = this.targets[count];
    const taken: number[] = [];
    const kept: number[] = [];
    for (const w of this.notes) {
      const belongsBefore = !n || n.at - w > settle || (v !== undefined && Math.abs(w - v.at) <= Math.abs(w - n.at));
      (w < h && belongsBefore ? taken : kept).push(w);
    }
    if (count === 0 && taken.length === 0) return;
    const targets = this.targets.splice(0, count);
    this.notes = kept;
    if (v) this.lastTarget = v;
    this.committed = Math.max(this.committed, ...taken, v ? v.at + settle : -Infinity);
    batch(targets, taken, h, this.tally);
    trainer?.left(count, taken.length);
  }

  /** Grades what remains up to `end`; `recent` are earlier scored sessions of the instrument, newest first. */
  finish(end: number, ungraded: boolean, recent: readonly PastSession[]): Report {
    if (end < this.committed) this.incomplete = true;
    const targets = this.targets.filter((target) => target.at <= end);
    batch(targets, this.notes, end, this.tally);
    this.targets = [];
    this.notes = [];
    const summary = summarise(this.tally, ungraded || this.incomplete);
    const reason: Pick<Report, "ungraded"> = this.incomplete ? { ungraded: "incomplete" } : {};
    if (summary.score === null) return { ...summary, ...reason };
    return { ...summary, ...this.coach.complete(recent, summary.played > 0), ...reason };
  }

  medianTempo(): number | null {
    return this.tempo.median();
  }

  /** The target nearest `t` among those waiting (else the last committed one), newest first. */
  nearest(t: number): Target | null {
    if (this.targets.length === 0) return this.lastTarget;
    let best: Target | null = null;
    for (let k = this.targets.length - 1; k >= 0; k -= 1) {
      const target = this.targets[k] as Target;
      if (!best || Math.abs(t - target.at) < Math.abs(t - best.at)) best = target;
      if (target.at <= t) break;
    }
    return best;
  }
}
