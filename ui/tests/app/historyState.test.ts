// The History tab's filters: what each change keeps and what it resets.
import { expect, test } from "vitest";
import { historyReducer, type HistoryChange } from "../../src/app/historyState";
import type { HistoryFilter } from "../../src/history/historyFilter";

const deep: HistoryFilter = { period: 30, instrument: "Piano", piece: "p1", day: "2026-01-05", page: 3 };

test.each<[string, HistoryChange, HistoryFilter]>([
  ["a period clears the day and the page", { type: "historyPeriod", period: 7 }, { ...deep, period: 7, day: "", page: 1 }],
  ["an instrument goes back to the first page", { type: "historyInstrument", instrument: "*" }, { ...deep, instrument: "*", page: 1 }],
  ["a piece goes back to the first page", { type: "historyPiece", piece: "" }, { ...deep, piece: "", page: 1 }],
  ["a day keeps the rest", { type: "historyDay", day: "" }, { ...deep, day: "" }],
  ["a page keeps the rest", { type: "historyPage", page: 2 }, { ...deep, page: 2 }],
])("%s", (_name, change, expected) => {
  expect(historyReducer(deep, change)).toEqual(expected);
});
