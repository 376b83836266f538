// The practice side of one segment of playback (a run, or one item of a setlist): targets from the
// engine's steps, graded notes with their live offset, and the session result at its end.
import type { Pattern } from "../model/pattern";
import { barAt } from "../model/pattern";
import { tempoFromTimes } from "../model/tapTempo";
import type { PastSession } from "./coach";
import { figureOf, type Figure } from "./figure";
import type { Hit } from "./grading";
import { beatTargets, stepLevel, type StepEvent } from "./target";
import { PracticeTracker, type Report, type RetainedWindow, type UngradedReason } from "./tracker";

export interface SessionResult extends Report {
  /** Tempo at the start of the segment. */
  readonly start: number;
  /** Tempo of the last beat, or the pattern's. */
  readonly bpm: number;
  /** Median tempo played, null when no interval counted. */
  readonly avg: number | null;
  readonly seconds: number;
  readonly bars: number;
}

/** How the segment ends: graded or not, and the reason stored when there is one. */
export interface Ending {
  readonly ungraded: boolean;
  readonly reason: UngradedReason | null;
}

export class PracticeSegment {
  readonly tracker = new PracticeTracker();
  readonly startBpm: number;
  /** Time of the first beat after the count-in. */
  playedAt: number | null = null;
  private last: StepEvent | null = null;
  private pattern: Pattern;
  private shaped: Pattern | null = null;
  private figure: Figure | null = null;

  constructor(pattern: Pattern) {
    this.pattern = pattern;
    this.startBpm = pattern.bpm;
  }

  /** A step of the engine; the count-in has no targets. */
  beat(pattern: Pattern, step: StepEvent, trainer?: RetainedWindow): void {
    if (step.bar < 0) return;
    this.playedAt ??= step.at;
    this.tracker.advance(step.at, trainer);
    if (!this.figure || pattern !== this.shaped || (pattern.map.length > 0 && step.beat === 0)) {
      this.figure = figureOf(pattern, step.bar);
      this.shaped = pattern;
    }
    this.tracker.addTargets(beatTargets(pattern, this.figure, step));
    this.pattern = pattern;
    this.last = step;
  }

  /** A played note; its live offset from the nearest target or the coming beat, null with neither. */
  note(t: number): Hit | null {
    this.tracker.hit(t);
    let at = this.tracker.nearest(t)?.at;
    const coming = this.comingBeat();
    if (coming !== null && (at === undefined || Math.abs(t - coming) < Math.abs(t - at))) at = coming;
    if (at === undefined) return null;
    return { ms: Math.round((t - at) * 1000), bpm: tempoFromTimes(this.tracker.recent) };
  }

  /** The next beat's time when it sounds and lies before the pattern's end. */
  private comingBeat(): number | null {
    const last = this.last;
    if (!last) return null;
    const pattern = this.pattern;
    let bar = last.bar;
    let beat = last.beat + 1;
    if (beat >= barAt(pattern, bar, last.beat).n) {
      bar += 1;
      beat = 0;
    }
    if (stepLevel(pattern, bar, beat) === 0 || (pattern.end > 0 && bar >= pattern.end)) return null;
    return last.at + last.span;
  }

  /** The session result at `end`; `recent` are earlier scored sessions of the instrument, newest first. */
  result(end: number, ending: Ending, recent: readonly PastSession[]): SessionResult {
    const report = this.tracker.finish(end, ending.ungraded, ending.ungraded ? [] : recent);
    const last = this.last;
    return {
      ...report,
      ...(ending.reason ? { ungraded: ending.reason } : {}),
      start: this.startBpm,
      bpm: last?.bpm ?? this.pattern.bpm,
      avg: this.tracker.medianTempo(),
      seconds: this.playedAt === null ? 0 : Math.round(Math.max(0, end - this.playedAt)),
      bars: last ? last.bar + 1 : 0,
    };
  }
}
