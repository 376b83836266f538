// Finds the position of the rhythm that went worst, proposes a drill for it, and tells whether the
// drill of an earlier session has been mastered since.
import type { Pattern } from "../model/pattern";
import { drillPattern } from "./drill";
import { figureOf, type Figure } from "./figure";
import type { Target } from "./target";

export const FAULT_KINDS = ["miss", "early", "late", "extra"] as const;
export type FaultKind = (typeof FAULT_KINDS)[number];

interface FaultStats {
  count: number;
  /** Sum of signed offsets, ms. */
  ms: number;
  /** Largest |ms|. */
  peak: number;
  /** The target of the largest. */
  worst: Target;
}

interface PositionStats {
  readonly beat: number;
  readonly sub: number;
  total: number;
  clean: number;
  /** The tempo when it was the same for every target here, else null. */
  bpm: number | null;
  readonly events: Partial<Record<FaultKind, FaultStats>>;
}

export interface Focus {
  readonly beat: number;
  readonly sub: number;
  readonly kind: FaultKind;
  readonly count: number;
  readonly total: number;
  readonly clean: number;
  readonly ms: number;
  readonly bpm: number;
}

export interface Comparison {
  readonly beat: number;
  readonly sub: number;
  readonly div: number;
  readonly clean: number;
  readonly total: number;
  readonly bpm: number;
  /** Clean notes at that position now. */
  readonly now: number;
  readonly attempts: number;
}

/** What the coach needs of an earlier session. */
export interface PastSession {
  readonly score: number | null;
  readonly focus?: Focus;
  readonly drill?: Pattern;
}

export interface Coaching {
  readonly focus?: Focus;
  readonly drill?: Pattern;
  readonly comparison?: Comparison;
  readonly reprise?: Pattern;
  /** The focus's beat and its worst note's bar, when there is a focus. */
  readonly weak?: number;
  readonly weakBar?: number;
}

const earlyLate = 25;
const weightScale = 80;
const masteredAttempts = 8;
const drillShare = 0.9;

function positionKey(figure: Figure, beat: number, sub: number): string {
  return `${figure.key}|${beat}|${sub}`;
}

function kindOf(ms: number | null, doubled: boolean): FaultKind | null {
  if (ms === null) return "miss";
  if (ms < -earlyLate) return "early";
  if (ms > earlyLate) return "late";
  return doubled ? "extra" : null;
}

export class Coach {
  private readonly positions = new Map<string, PositionStats>();

  /** The tally's observer: every graded target. */
  readonly observe = (target: Target, ms: number | null, doubled: boolean): void => {
    const key = positionKey(target.figure, target.beat, target.sub);
    let position = this.positions.get(key);
    if (!position) {
      position = { beat: target.beat, sub: target.sub, total: 0, clean: 0, bpm: target.bpm, events: {} };
      this.positions.set(key, position);
    }
    if (position.bpm !== target.bpm) position.bpm = null;
    position.total += 1;
    const kind = kindOf(ms, doubled);
    if (kind === null) {
      position.clean += 1;
      return;
    }
    const size = Math.abs(ms ?? 0);
    const fault = position.events[kind];
    if (!fault) {
      position.events[kind] = { count: 1, ms: ms ?? 0, peak: size, worst: target };
      return;
    }
    fault.count += 1;
    fault.ms += ms ?? 0;
    if (size > fault.peak) {
      fault.peak = size;
      fault.worst = target;
    }
  };

  /**
   * The comparison with the earlier focus (recent sessions newest first), only when something was
   * played, then the new focus and drill: a run of nothing but misses still has its focus.
   */
  complete(recent: readonly PastSession[], played: boolean): Coaching {
    return { ...(played ? this.compare(recent) : {}), ...this.focus() };
  }

  private compare(recent: readonly PastSession[]): Pick<Coaching, "comparison" | "reprise"> {
    for (const session of recent) {
      const { focus, drill } = session;
      if (!focus || !drill || session.score === null) continue;
      const figure = figureOf(drill, 0);
      const position = this.positions.get(positionKey(figure, focus.beat, focus.sub));
      if (!position) continue;
      const comparison: Comparison = {
        beat: focus.beat,
        sub: focus.sub,
        div: drill.div,
        clean: focus.clean,
        total: focus.total,
        bpm: focus.bpm,
        now: position.clean,
        attempts: position.total,
      };
      const mastered = position.total >= masteredAttempts && position.clean === position.total;
      const back = mastered && position.bpm === drill.bpm && drill.bpm < focus.bpm;
      return back ? { comparison, reprise: drillPattern(figure, focus.bpm) } : { comparison };
    }
    return {};
  }

  private focus(): Pick<Coaching, "focus" | "drill" | "weak" | "weakBar"> {
    let chosen: { position: PositionStats; kind: FaultKind; fault: FaultStats } | null = null;
    let largest = 0;
    for (const position of this.positions.values()) {
      for (const kind of FAULT_KINDS) {
        const fault = position.events[kind];
        if (!fault) continue;
        let weight = (fault.count * fault.count) / (position.total + 2);
        if (kind === "early" || kind === "late") weight *= Math.min(1, Math.abs(fault.ms / fault.count) / weightScale);
        if (weight > largest) {
          largest = weight;
          chosen = { position, kind, fault };
        }
      }
    }
    if (!chosen) return {};
    const { position, kind, fault } = chosen;
    const worst = fault.worst;
    const focus: Focus = {
      beat: position.beat,
      sub: position.sub,
      kind,
      count: fault.count,
      total: position.total,
      clean: position.clean,
      ms: kind === "early" || kind === "late" ? Math.round(fault.ms / fault.count) : 0,
      bpm: worst.bpm,
    };
    return { focus, weak: focus.beat, weakBar: worst.bar, drill: drillPattern(worst.figure, drillShare * worst.bpm) };
  }
}
