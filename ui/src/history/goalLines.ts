// The goal progress of a period as lines of text and a growth chart of the day's fastest tempo at
// the accuracy goal.
import type { Instrument } from "../model/instruments";
import { goalProgress, type DayProgress } from "../practice/goalProgress";
import type { GuidedRecord } from "../practice/guidedRecord";
import type { Settings } from "../storage/settings";
import type { Texts } from "../texts";

export type GoalTexts = Pick<Texts, "week" | "minutes" | "score" | "best">;

export interface GrowthBar {
  readonly day: string;
  /** Percent of the chart's height, 96 for the fastest day; 0 for a day without a speed. */
  readonly height: number;
  readonly speed: number | null;
}

export interface GoalLines {
  readonly instrument: Instrument;
  /** Instrument · "7 days". */
  readonly heading: string;
  /** Minutes of the last seven days against seven daily goals, and the sessions that met the accuracy goal. */
  readonly week: string;
  readonly accuracy: string;
  readonly speed: string;
  readonly growth: readonly GrowthBar[];
  readonly days: readonly DayProgress[];
}

export function goalLines(
  list: readonly GuidedRecord[],
  days: readonly string[],
  instrument: Instrument | "*",
  settings: Pick<Settings, "instrument" | "accuracy" | "goal" | "minutes">,
  t: GoalTexts,
): GoalLines {
  const chosen = instrument === "*" ? settings.instrument : instrument;
  const progress = goalProgress(list, { ...settings, instrument: chosen }, days);
  const speeds = progress.days.flatMap((day) => (day.speed === null ? [] : [day.speed]));
  const fastest = speeds.length === 0 ? null : Math.max(...speeds);
  const minutes = Math.floor(progress.week.seconds / 60);
  return {
    instrument: chosen,
    heading: `${chosen} · ${t.week}`,
    week: `${minutes} / ${7 * settings.minutes} ${t.minutes} · ≥ ${settings.accuracy}% × ${progress.week.completed}`,
    accuracy: `${t.score} · ${progress.best === null ? "—" : `${progress.best}%`}`,
    speed: `${t.best} ≥ ${settings.accuracy}% · ${fastest ?? "—"} BPM`,
    growth: progress.days.map((day) => ({ day: day.day, speed: day.speed, height: day.speed === null || fastest === null ? 0 : (96 * day.speed) / fastest })),
    days: progress.days,
  };
}

/** The selected day's line: the day, the instrument, its mean accuracy and its speed. */
export function goalDayLine(lines: GoalLines, day: string): string | null {
  const progress = lines.days.find((entry) => entry.day === day);
  if (!progress) return null;
  const accuracy = progress.mean === null ? "—" : `${progress.mean.toFixed(1)}%`;
  return `${day} · ${lines.instrument} · ${accuracy} · ${progress.speed ?? "—"} BPM`;
}
