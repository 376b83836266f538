// Progress towards the goals by day, and the forecast of days to the tempo goal.
import { expect, test } from "vitest";
import { goalProgress } from "../../src/practice/goalProgress";
import type { GuidedRecord } from "../../src/practice/guidedRecord";

const days = Array.from({ length: 10 }, (_, k) => `2026-01-${String(k + 1).padStart(2, "0")}`);
const settings = { instrument: "Piano" as const, accuracy: 90, goal: 130 };
const on = (day: number, score: number | null, bpm: number, fields: Partial<GuidedRecord> = {}) =>
  ({ day: days[day], score, bpm, played: 20, seconds: 60, instrument: "Piano", ...fields }) as GuidedRecord;

test("each day counts its time, mean score, completed sessions and fastest completed tempo", () => {
  const progress = goalProgress(
    [on(0, 95, 100), on(0, 80, 120), on(0, 92, 104), on(0, 99, 140, { played: 3 }), on(0, null, 90), on(0, 99, 150, { instrument: "Bass" })],
    settings,
    days,
  );
  expect(progress.days[0]).toEqual({ day: days[0], seconds: 300, mean: (95 + 80 + 92 + 99) / 4, completed: 2, speed: 104 });
  expect(progress.days[1]).toEqual({ day: days[1], seconds: 0, mean: null, completed: 0, speed: null });
  expect(progress.best).toBe(95);
  // The first day is not among the last seven.
  expect(progress.week).toEqual({ seconds: 0, completed: 0 });
});

test.each<[string, number[], readonly [number, number] | null]>([
  ["a steady 2 BPM a day from 110 reaches 130 in 10 days", [100, 102, 104, 106, 108, 110], [10, 10]],
  ["an uneven rise gives a range", [100, 101, 104, 104, 108, 110], [9, 14]],
  ["five days with a tempo say nothing", [100, 102, 104, 106, 108], null],
  ["a tempo at the goal needs no forecast", [120, 122, 124, 126, 128, 130], null],
  ["a falling trend has none", [110, 108, 106, 104, 102, 100], null],
])("%s", (_name, speeds, forecast) => {
  const records = speeds.map((bpm, day) => on(day, 95, bpm));
  const progress = goalProgress(records, settings, days);
  expect(progress.forecast).toEqual(forecast);
  expect(progress.week.completed).toBe(Math.max(0, speeds.length - 3));
});
