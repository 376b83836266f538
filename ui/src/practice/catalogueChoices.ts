// The catalogue entries the coach offers: the lesson of the plan, an exercise for the instrument
// at the player's level, and one challenge a day that is the same for everyone.
import type { CatalogueKind } from "../model/catalogue";
import { INSTRUMENTS, type Instrument } from "../model/instruments";
import type { CoachPlan } from "./coachPlan";

export interface Entry {
  readonly kind: CatalogueKind;
  readonly index: number;
}

const dayMs = 86_400_000;
const lessons = 300;
const perInstrument = 20;
const perLevel = 5;

export function lessonEntry(plan: Pick<CoachPlan, "lesson">): Entry {
  return { kind: "lessons", index: plan.lesson };
}

export function tailoredEntry(plan: Pick<CoachPlan, "lesson" | "level">, instrument: Instrument): Entry {
  const index = perInstrument * INSTRUMENTS.indexOf(instrument) + perLevel * plan.level + (plan.lesson % perLevel);
  return { kind: "instrument", index };
}

/** Changes at 00:00 UTC, not at local midnight. */
export function dailyChallenge(epochMs: number): Entry {
  return { kind: "lessons", index: Math.floor(epochMs / dayMs) % lessons };
}
