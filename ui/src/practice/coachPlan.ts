// The coach's reading of the history: a level from the recent scores, the next tempo to practise
// and the lesson that fits.
import { roundTempo } from "../model/pattern";
import type { Settings } from "../storage/settings";
import type { GuidedRecord } from "./guidedRecord";
import { tempoStep } from "./tempoStep";

export interface CoachPlan {
  readonly next: number;
  /** 0..3: Beginner, Intermediate, Advanced, Expert. */
  readonly level: number;
  readonly last: GuidedRecord | null;
  /** Index among the catalogue's lessons, 0..299. */
  readonly lesson: number;
}

export const LEVEL_KEYS = ["low", "medium", "high", "master"] as const;

const levelBounds = [70, 85, 95] as const;
const averaged = 5;
const streakScore = 98;
const streakLength = 3;
const lessonsPerLevel = 75;
const lastLesson = 299;

type Scored = GuidedRecord & { readonly score: number };

/**
 * The scored records of the instrument, newest first; of a routine whose main practice was recorded
 * only that part counts, so one routine does not weigh as four sessions.
 */
export function countedRecords(records: readonly GuidedRecord[], settings: Pick<Settings, "instrument">): Scored[] {
  const own = records.filter((record) => record.instrument === settings.instrument);
  const withMain = new Set(own.filter((record) => record.routine?.kind === "mainSet").map((record) => record.routine?.id));
  return own
    .filter((record): record is Scored => record.score !== null)
    .filter((record) => !record.routine || !withMain.has(record.routine.id) || record.routine.kind === "mainSet")
    .sort((a, b) => b.at - a.at);
}

function levelOf(scores: readonly number[]): number {
  if (scores.length === 0) return 0;
  const mean = scores.reduce((sum, score) => sum + score, 0) / scores.length;
  const below = levelBounds.findIndex((bound) => mean < bound);
  return below === -1 ? levelBounds.length : below;
}

export function coachPlan(records: readonly GuidedRecord[], settings: Pick<Settings, "instrument" | "goal">, tempo: number): CoachPlan {
  const counted = countedRecords(records, settings);
  const level = levelOf(counted.slice(0, averaged).map((record) => record.score));
  const last = counted[0] ?? null;
  const newest = counted.slice(0, streakLength);
  const streak = newest.length === streakLength && newest.every((record) => record.score >= streakScore) ? streakLength : 0;
  const next = roundTempo(Math.min(settings.goal, (last?.bpm ?? tempo) + tempoStep(last?.score ?? null, streak)));
  const lesson = Math.min(lastLesson, level * lessonsPerLevel + Math.min(lessonsPerLevel - 1, counted.length));
  return { next, level, last, lesson };
}
