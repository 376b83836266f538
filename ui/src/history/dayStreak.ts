// Consecutive days with practice, counted back from today; a day without practice today breaks it.
import type { SessionRecord } from "../practice/record";
import { localDay } from "../practice/record";

export function dayStreak(records: readonly SessionRecord[], today: Date): number {
  const practised = new Set(records.map((record) => record.day));
  let streak = 0;
  while (practised.has(localDay(new Date(today.getFullYear(), today.getMonth(), today.getDate() - streak)))) streak += 1;
  return streak;
}

/** Percent of the daily minutes played on the last of the period's days (today). */
export function dailyGoalPercent(perDay: readonly number[], minutes: number): number {
  const today = perDay[perDay.length - 1] ?? 0;
  return Math.round((100 * today) / 60 / minutes);
}
