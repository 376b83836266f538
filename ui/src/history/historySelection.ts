// The records a filter picks out, with the totals and the per-day time the tab shows.
import type { SessionRecord } from "../practice/record";
import type { HistoryFilter } from "./historyFilter";
import { periodDays } from "./periodDays";

export interface HistorySelection {
  /** The period's dates, oldest first; empty for all dates. */
  readonly days: readonly string[];
  /** Records of the instrument, piece and period, newest first. */
  readonly list: readonly SessionRecord[];
  /** The list on the selected day, or the whole list. */
  readonly visible: readonly SessionRecord[];
  readonly seconds: number;
  /** Highest tempo over the visible records; null without one. */
  readonly best: number | null;
  /** Rounded mean score over the visible scored records; null without one. */
  readonly score: number | null;
  /** Seconds of the list on each of `days`. */
  readonly perDay: readonly number[];
  readonly dayCount: number;
}

const distinctDays = (records: readonly SessionRecord[]) => new Set(records.map((record) => record.day)).size;

/** `pieces` are the ids of the presets that exist: a filter on a removed one shows every piece. */
export function historySelection(records: readonly SessionRecord[], filter: HistoryFilter, pieces: readonly string[], today: Date): HistorySelection {
  const days = periodDays(filter.period, today);
  const inPeriod = new Set(days);
  const piece = pieces.includes(filter.piece) ? filter.piece : "";
  const list = records.filter(
    (record) =>
      (filter.instrument === "*" || record.instrument === filter.instrument) &&
      (piece === "" || record.song === piece) &&
      (filter.period === 0 || inPeriod.has(record.day)),
  );
  const visible = filter.day === "" ? list : list.filter((record) => record.day === filter.day);
  const scores = visible.flatMap((record) => (record.score === null ? [] : [record.score]));
  const secondsOn = new Map<string, number>();
  for (const record of list) secondsOn.set(record.day, (secondsOn.get(record.day) ?? 0) + record.seconds);
  const allDatesCount = filter.day === "" ? distinctDays(list) : visible.length > 0 ? 1 : 0;
  return {
    days,
    list,
    visible,
    seconds: visible.reduce((sum, record) => sum + record.seconds, 0),
    best: visible.reduce<number | null>((top, record) => (top === null || record.bpm > top ? record.bpm : top), null),
    score: scores.length === 0 ? null : Math.round(scores.reduce((sum, score) => sum + score, 0) / scores.length),
    perDay: days.map((day) => secondsOn.get(day) ?? 0),
    dayCount: filter.period === 0 ? allDatesCount : distinctDays(visible),
  };
}
