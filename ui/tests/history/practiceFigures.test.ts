// Level, streak, daily goal and the daily chart.
import { expect, test } from "vitest";
import { dayBars } from "../../src/history/dayBars";
import { dailyGoalPercent, dayStreak } from "../../src/history/dayStreak";
import { experience, level, levelText } from "../../src/history/level";
import { periodDays } from "../../src/history/periodDays";
import { session } from "./historyFixtures";

const today = new Date(2026, 0, 2, 20, 0);

test.each<[string, string[], number]>([
  ["today and the two days before", ["2026-01-02", "2026-01-01", "2025-12-31", "2025-12-29"], 3],
  ["twice today counts one day", ["2026-01-02", "2026-01-02"], 1],
  ["nothing today is no streak", ["2026-01-01", "2025-12-31"], 0],
  ["no sessions", [], 0],
])("day streak: %s", (_name, days, streak) => {
  expect(dayStreak(days.map((day) => session(day)), today)).toBe(streak);
});

test.each<[number, number]>([
  [0, 1],
  [99, 1],
  [100, 2],
  [399, 2],
  [400, 3],
  [10_000, 11],
])("%s XP is level %s", (xp, expected) => expect(level(xp)).toBe(expected));

test("experience is a point per whole five seconds and the score, nothing for an unscored session", () => {
  const records = [session("2026-01-01", { seconds: 64, score: 80 }), session("2026-01-01", { seconds: 4, score: null })];
  expect(experience(records)).toBe(12 + 80);
  expect(levelText([session("2026-01-01", { seconds: 500, score: 100 })])).toBe("Lv. 2 · 200 XP");
});

test("the daily goal is today's time against the daily minutes", () => {
  expect(dailyGoalPercent([600, 0, 450], 10)).toBe(75);
  expect(dailyGoalPercent([600, 0, 0], 10)).toBe(0);
  expect(dailyGoalPercent([1500], 10)).toBe(250);
});

test("7 days with time on two days draw two bars, the longest at 97 %, and label all seven days", () => {
  const bars = dayBars(periodDays(7, today), [0, 0, 300, 0, 0, 0, 60]);
  expect(bars.filter((bar) => bar.height > 0).map((bar) => [bar.day, bar.height])).toEqual([
    ["2025-12-29", 97],
    ["2026-01-02", 3 + Math.round(94 / 5)],
  ]);
  expect(bars.map((bar) => bar.label)).toEqual(["27", "28", "29", "30", "31", "1", "2"]);
});

test("30 days label every fifth day back from today and draw nothing without time", () => {
  const bars = dayBars(periodDays(30, today), Array<number>(30).fill(0));
  expect(bars.filter((bar) => bar.label !== "").map((bar) => bar.day)).toEqual(["2025-12-08", "2025-12-13", "2025-12-18", "2025-12-23", "2025-12-28", "2026-01-02"]);
  expect(bars.every((bar) => bar.height === 0)).toBe(true);
});
