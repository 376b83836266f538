// What a filter picks out of the history, and the figures made from it.
import { expect, test } from "vitest";
import { initialHistoryFilter, type HistoryFilter } from "../../src/history/historyFilter";
import { historyMetrics, pieceProgress } from "../../src/history/historyMetrics";
import { historySelection } from "../../src/history/historySelection";
import { periodDays } from "../../src/history/periodDays";
import { texts } from "../../src/texts";
import { session } from "./historyFixtures";

const today = new Date(2026, 2, 31, 9, 0);
const t = texts("en");
const records = [
  session("2026-03-31", { seconds: 100, score: 90, bpm: 130, song: "p1" }),
  session("2026-03-31", { seconds: 50, score: null, bpm: 140, instrument: "Drums" }),
  session("2026-03-29", { seconds: 3700, score: 71, start: 90, bpm: 110, song: "p1" }),
  session("2026-03-01", { seconds: 20, score: 60, song: "p1" }),
];
const filter = (fields: Partial<HistoryFilter>): HistoryFilter => ({ ...initialHistoryFilter, ...fields });

test("periods end today and count calendar days across a month and a clock change", () => {
  expect(periodDays(7, today)).toEqual(["2026-03-25", "2026-03-26", "2026-03-27", "2026-03-28", "2026-03-29", "2026-03-30", "2026-03-31"]);
  expect(periodDays(30, today)[0]).toBe("2026-03-02");
  expect(new Set(periodDays(30, today)).size).toBe(30);
  expect(periodDays(0, today)).toEqual([]);
});

test.each<[string, Partial<HistoryFilter>, string[], number, number[] | null, number]>([
  ["7 days, every instrument", {}, ["r1", "r2", "r3"], 3850, [0, 0, 0, 0, 3700, 0, 150], 2],
  ["7 days of the drums", { instrument: "Drums" }, ["r2"], 50, [0, 0, 0, 0, 0, 0, 50], 1],
  ["7 days, a selected day narrows what is visible, not the chart", { day: "2026-03-29" }, ["r3"], 3700, [0, 0, 0, 0, 3700, 0, 150], 1],
  ["all dates", { period: 0 }, ["r1", "r2", "r3", "r4"], 3870, null, 3],
  ["all dates with a day selected count that day", { period: 0, day: "2026-03-01" }, ["r4"], 20, null, 1],
  ["all dates with an empty day selected count none", { period: 0, day: "2026-03-02" }, [], 0, null, 0],
  ["a piece", { period: 0, piece: "p1" }, ["r1", "r3", "r4"], 3820, null, 3],
  ["a removed piece counts as all pieces", { period: 0, piece: "gone" }, ["r1", "r2", "r3", "r4"], 3870, null, 3],
])("%s", (_name, fields, ids, seconds, perDay, dayCount) => {
  const base = records.map((record, k) => ({ ...record, id: `r${k + 1}` }));
  const selection = historySelection(base, filter(fields), ["p1"], today);
  expect(selection.visible.map((record) => record.id)).toEqual(ids);
  expect(selection.seconds).toBe(seconds);
  if (perDay) expect(selection.perDay).toEqual(perDay);
  else expect(selection.days).toEqual([]);
  expect(selection.dayCount).toBe(dayCount);
});

test("the metrics: hours from an hour on, the rounded mean of the scored sessions, the best tempo; dashes when empty", () => {
  const all = historySelection(records, filter({}), [], today);
  expect(historyMetrics(all, t)).toEqual([
    ["Time", "1h 4m"],
    ["Accuracy", "81%"],
    ["Best tempo", "140"],
  ]);
  const short = historySelection(records, filter({ day: "2026-03-31" }), [], today);
  expect(historyMetrics(short, t)[0]).toEqual(["Time", "2m 30s"]);
  const none = historySelection(records, filter({ day: "2026-03-30" }), [], today);
  expect(historyMetrics(none, t)).toEqual([
    ["Time", "0m 0s"],
    ["Accuracy", "—"],
    ["Best tempo", "—"],
  ]);
  expect(pieceProgress(none, t)).toBeNull();
});

test("a piece's progress runs from its oldest visible start tempo to its newest tempo", () => {
  const piece = historySelection(records, filter({ piece: "p1" }), ["p1"], today);
  expect(pieceProgress(piece, t)).toBe("90 → 130 BPM · Best tempo 130");
});
