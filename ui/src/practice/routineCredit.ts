// Crediting a routine part when playback leaves it: its playing time counts once, and the seconds
// stored per record add up to the rounded total, never drifting by a rounding per part.
import type { RoutineInfo } from "./guidedRecord";
import type { RoutinePlan } from "./routinePlan";

export interface RoutineRun {
  readonly plan: RoutinePlan;
  readonly id: string;
  /** Credited seconds so far. */
  readonly played: number;
}

export interface PartCredit {
  readonly seconds: number;
  readonly routine: RoutineInfo;
  /** The run's credited seconds after this part. */
  readonly played: number;
}

const shortest = 2;

/** The credit of part `index` (of the plan's parts) that played `seconds`; null for a break or a part left at once. */
export function creditPart(run: RoutineRun, index: number, seconds: number, full: boolean): PartCredit | null {
  const parts = run.plan.parts;
  const part = parts[index];
  if (!part || part.active === 0 || (!full && seconds < shortest)) return null;
  const credited = full ? part.active : Math.min(seconds, part.active);
  const total = parts.filter((each) => each.active > 0).length;
  const position = parts.slice(0, index + 1).filter((each) => each.active > 0).length;
  const played = run.played + credited;
  return {
    seconds: Math.round(played) - Math.round(run.played),
    routine: { id: run.id, index: position, total, kind: part.kind, full, finished: full && position === total },
    played,
  };
}

const meaningful = 15;

/** A routine worth a review prompt: played to its last part with enough credited time. */
export function routineCompleted(finished: boolean, lastFull: boolean, played: number): boolean {
  return finished && lastFull && played >= meaningful;
}
