// What the History tab is asked to show: a period, an instrument, a piece, a day and a page.
import type { Instrument } from "../model/instruments";

/** The last 7 or 30 days, or 0 for all dates. */
export type Period = 7 | 30 | 0;

export interface HistoryFilter {
  readonly period: Period;
  /** "*" for all instruments. */
  readonly instrument: Instrument | "*";
  /** A preset id, or empty for all pieces. */
  readonly piece: string;
  /** A selected day ("YYYY-MM-DD"), or empty. */
  readonly day: string;
  /** From 1. */
  readonly page: number;
}

export const initialHistoryFilter: HistoryFilter = { period: 7, instrument: "*", piece: "", day: "", page: 1 };
