// A routine is a list of parts played as one setlist; each knows how long it lasts and how much of
// that is playing (a count-in is not, a break is not at all).
import { barSeconds, defaultPattern, type Pattern } from "../model/pattern";
import type { RoutineKind } from "./guidedRecord";

export interface RoutinePart {
  readonly kind: RoutineKind;
  readonly p: Pattern;
  /** Planned length with the count-in. */
  readonly seconds: number;
  /** Planned playing seconds without the count-in; 0 for a break. */
  readonly active: number;
}

export interface RoutinePlan {
  readonly parts: readonly RoutinePart[];
  readonly seconds: number;
  /** The bar the review drills, shown beside it; null when it does not drill one. */
  readonly weak: number | null;
}

/** The default pattern with the click level the player has set. */
export function levelledBase(current: Pattern): Pattern {
  return { ...defaultPattern(), volume: current.volume, mute: current.mute };
}

/** A playing part of `bars` bars after `count` count-in bars. */
export function playingPart(kind: RoutineKind, p: Pattern, bars: number, count: number): RoutinePart {
  const bar = barSeconds(p);
  return { kind, p: { ...p, count, end: bars, mode: "normal" }, seconds: bar * (bars + count), active: bar * bars };
}

export function routinePlan(parts: readonly RoutinePart[], weak: number | null): RoutinePlan {
  return { parts, seconds: parts.reduce((sum, part) => sum + part.seconds, 0), weak };
}

/** The parts that are played, in order; breaks are not. */
export function playingParts(plan: RoutinePlan): RoutinePart[] {
  return plan.parts.filter((part) => part.active > 0);
}
