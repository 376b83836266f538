// Progress towards the goals, day by day: practice time, scores, the fastest tempo played at the
// accuracy goal, and from the trend of that tempo a forecast of when the tempo goal is reached.
import type { Settings } from "../storage/settings";
import type { GuidedRecord } from "./guidedRecord";

export interface DayProgress {
  readonly day: string;
  readonly seconds: number;
  /** Mean score of the day's scored records; null without one. */
  readonly mean: number | null;
  /** Records at the accuracy goal with at least a few notes. */
  readonly completed: number;
  /** Highest tempo among them; null without one. */
  readonly speed: number | null;
}

export interface GoalProgress {
  readonly days: readonly DayProgress[];
  /** Highest score with at least a few notes over the days; null without one. */
  readonly best: number | null;
  /** The last 7 days. */
  readonly week: { readonly seconds: number; readonly completed: number };
  /** Days to the tempo goal, soonest and latest; null when the trend says nothing. */
  readonly forecast: readonly [number, number] | null;
}

const fewestNotes = 4;
const weekDays = 7;
const fewestSpeedDays = 6;
const dayMs = 86_400_000;

const dayNumber = (day: string) => Date.parse(`${day}T00:00:00Z`) / dayMs;

function dayProgress(day: string, records: readonly GuidedRecord[], accuracy: number): DayProgress {
  const own = records.filter((record) => record.day === day);
  const scores = own.flatMap((record) => (record.score === null ? [] : [record.score]));
  const completed = own.filter((record) => record.score !== null && record.score >= accuracy && record.played >= fewestNotes);
  return {
    day,
    seconds: own.reduce((sum, record) => sum + record.seconds, 0),
    mean: scores.length === 0 ? null : scores.reduce((sum, score) => sum + score, 0) / scores.length,
    completed: completed.length,
    speed: completed.length === 0 ? null : Math.max(...completed.map((record) => record.bpm)),
  };
}

/** Slopes of the speed over every pair of days, lower and upper quartile: a trend that one odd day does not bend. */
function forecast(days: readonly DayProgress[], goal: number): readonly [number, number] | null {
  const fast = days.flatMap((day) => (day.speed === null ? [] : [{ at: dayNumber(day.day), speed: day.speed }]));
  const last = fast[fast.length - 1];
  if (fast.length < fewestSpeedDays || !last) return null;
  const slopes: number[] = [];
  fast.forEach((a, i) => fast.slice(i + 1).forEach((b) => slopes.push((b.speed - a.speed) / (b.at - a.at))));
  slopes.sort((a, b) => a - b);
  const p = slopes[Math.floor(0.25 * slopes.length)] as number;
  const h = slopes[Math.floor(0.75 * slopes.length)] as number;
  const remaining = goal - last.speed;
  if (remaining <= 0 || p <= 0) return null;
  return [Math.ceil(remaining / h), Math.ceil(remaining / p)];
}

/** `days` oldest first, as "YYYY-MM-DD". */
export function goalProgress(
  records: readonly GuidedRecord[],
  settings: Pick<Settings, "instrument" | "accuracy" | "goal">,
  days: readonly string[],
): GoalProgress {
  const own = records.filter((record) => record.instrument === settings.instrument && days.includes(record.day));
  const perDay = days.map((day) => dayProgress(day, own, settings.accuracy));
  const counted = own.filter((record) => record.played >= fewestNotes && record.score !== null).map((record) => record.score as number);
  const week = perDay.slice(-weekDays);
  return {
    days: perDay,
    best: counted.length === 0 ? null : Math.max(...counted),
    week: { seconds: week.reduce((sum, day) => sum + day.seconds, 0), completed: week.reduce((sum, day) => sum + day.completed, 0) },
    forecast: forecast(perDay, settings.goal),
  };
}
