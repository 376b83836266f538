// The report of a stretch of practice: the totals over the records and their time per day, put
// into at most thirty buckets so a long history still fits one chart.
import type { SessionRecord } from "../practice/record";
import type { Texts } from "../texts";

export interface PeriodReport {
  readonly period: true;
  /** Each bucket's label: the date it starts with. */
  readonly days: readonly string[];
  /** First and last date of the period. */
  readonly day: string;
  /** The heading: which stretch this is. */
  readonly instrument: string;
  /** Highest tempo. */
  readonly bpm: number;
  readonly seconds: number;
  readonly bars: number;
  /** Rounded mean of the scores, null without one. */
  readonly score: number | null;
  /** Seconds per bucket. */
  readonly sum: readonly number[];
}

export type PeriodRecord = Pick<SessionRecord, "day" | "bpm" | "seconds" | "bars" | "score">;

const mostBuckets = 30;
const week = 7;

function heading(days: readonly string[] | null, texts: Texts): string {
  if (days === null || days.length === 0) return texts.allHistory;
  if (days.length === 1) return texts.history;
  return days.length === week ? texts.week : texts.month;
}

/** `days` oldest first; null (or none) for all dates, whose days are then those of the records. */
export function periodReport(records: readonly PeriodRecord[], days: readonly string[] | null, texts: Texts): PeriodReport {
  const dates = days && days.length > 0 ? days : [...new Set(records.map((record) => record.day))].sort();
  const perDay = new Map<string, number>();
  for (const record of records) perDay.set(record.day, (perDay.get(record.day) ?? 0) + record.seconds);
  const buckets = Math.min(mostBuckets, dates.length);
  const sum = new Array<number>(buckets).fill(0);
  dates.forEach((date, i) => {
    const bucket = Math.floor((i * buckets) / dates.length);
    sum[bucket] = (sum[bucket] ?? 0) + (perDay.get(date) ?? 0);
  });
  const labels = sum.map((_, j) => dates[Math.ceil((j * dates.length) / buckets)] ?? "");
  const scores = records.flatMap((record) => (record.score === null ? [] : [record.score]));
  return {
    period: true,
    days: labels,
    day: dates.length > 0 ? `${dates[0]}   –   ${dates[dates.length - 1]}` : "",
    instrument: heading(days, texts),
    bpm: records.reduce((best, record) => Math.max(best, record.bpm), 0),
    seconds: records.reduce((total, record) => total + record.seconds, 0),
    bars: records.reduce((total, record) => total + record.bars, 0),
    score: scores.length > 0 ? Math.round(scores.reduce((a, b) => a + b, 0) / scores.length) : null,
    sum,
  };
}
