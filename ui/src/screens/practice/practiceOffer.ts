// What the Practice screen offers from the history and the settings: the coach's plan, the lesson
// and exercise it points to, today's routine and challenge, and the forecast.
import { catalogue } from "../../model/catalogue";
import type { Pattern } from "../../model/pattern";
import { dailyChallenge, lessonEntry, tailoredEntry, type Entry } from "../../practice/catalogueChoices";
import { coachPlan, type CoachPlan } from "../../practice/coachPlan";
import { planDailyRoutine } from "../../practice/dailyRoutine";
import { goalProgress } from "../../practice/goalProgress";
import type { GuidedRecord } from "../../practice/guidedRecord";
import { localDay } from "../../practice/record";
import type { RoutinePlan } from "../../practice/routinePlan";
import type { Settings } from "../../storage/settings";

export interface PracticeOffer {
  readonly plan: CoachPlan;
  readonly lesson: Entry;
  readonly tailored: Entry;
  readonly routine: RoutinePlan;
  readonly daily: Entry;
  readonly forecast: readonly [number, number] | null;
}

const forecastDays = 30;
const dayMs = 86_400_000;

function lastDays(now: Date, count: number): string[] {
  return Array.from({ length: count }, (_, k) => localDay(new Date(now.getTime() - (count - 1 - k) * dayMs)));
}

export function practiceOffer(history: readonly GuidedRecord[], settings: Settings, pattern: Pattern, now: Date): PracticeOffer {
  const plan = coachPlan(history, settings, pattern.bpm);
  const tailored = tailoredEntry(plan, settings.instrument);
  return {
    plan,
    lesson: lessonEntry(plan),
    tailored,
    routine: planDailyRoutine(pattern, settings, plan, catalogue(tailored.kind, tailored.index)),
    daily: dailyChallenge(now.getTime()),
    forecast: goalProgress(history, settings, lastDays(now, forecastDays)).forecast,
  };
}

/** A catalogue entry at the coach's tempo in a training mode, with one bar of count-in. */
export function coachedPattern(entry: Entry, next: number, fields: Partial<Pattern>): Pattern {
  return { ...catalogue(entry.kind, entry.index), bpm: next, count: 1, ...fields };
}
