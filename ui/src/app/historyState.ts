// The History tab's filters as screen state: a new instrument, piece or period starts at the first
// page, and a new period drops the selected day.
import type { HistoryFilter, Period } from "../history/historyFilter";
import type { Instrument } from "../model/instruments";

export type HistoryChange =
  | { readonly type: "historyPeriod"; readonly period: Period }
  | { readonly type: "historyInstrument"; readonly instrument: Instrument | "*" }
  | { readonly type: "historyPiece"; readonly piece: string }
  | { readonly type: "historyDay"; readonly day: string }
  | { readonly type: "historyPage"; readonly page: number };

export function historyReducer(state: HistoryFilter, change: HistoryChange): HistoryFilter {
  switch (change.type) {
    case "historyPeriod":
      return { ...state, period: change.period, day: "", page: 1 };
    case "historyInstrument":
      return { ...state, instrument: change.instrument, page: 1 };
    case "historyPiece":
      return { ...state, piece: change.piece, page: 1 };
    case "historyDay":
      return { ...state, day: change.day };
    case "historyPage":
      return { ...state, page: change.page };
  }
}
