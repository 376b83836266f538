// Goal progress lines and the growth chart, and the entries of the list.
import { expect, test } from "vitest";
import { entryLine } from "../../src/history/entryLine";
import { goalDayLine, goalLines } from "../../src/history/goalLines";
import { periodDays } from "../../src/history/periodDays";
import { texts } from "../../src/texts";
import { session } from "./historyFixtures";

const t = texts("en");
const days = periodDays(7, new Date(2026, 0, 7));
const settings = { instrument: "Guitar" as const, accuracy: 90, goal: 160, minutes: 10 as const };

test("goal progress follows the chosen instrument, or the settings' one for all instruments", () => {
  const list = [
    session("2026-01-07", { instrument: "Guitar", seconds: 130, score: 95, bpm: 120 }),
    session("2026-01-06", { instrument: "Guitar", seconds: 200, score: 91, bpm: 60, played: 10 }),
    session("2026-01-05", { instrument: "Piano", seconds: 600, score: 99, bpm: 180 }),
  ];
  const lines = goalLines(list, days, "*", settings, t);
  expect([lines.heading, lines.week, lines.accuracy, lines.speed]).toEqual(["Guitar · 7 days", "5 / 70 Minutes · ≥ 90% × 2", "Accuracy · 95%", "Best tempo ≥ 90% · 120 BPM"]);
  expect(lines.growth.map((bar) => bar.height)).toEqual([0, 0, 0, 0, 0, 48, 96]);
  expect(goalDayLine(lines, "2026-01-06")).toBe("2026-01-06 · Guitar · 91.0% · 60 BPM");
  expect(goalLines(list, days, "Piano", settings, t).heading).toBe("Piano · 7 days");
  const empty = goalLines([], days, "Bass", settings, t);
  expect([empty.accuracy, empty.speed, empty.growth.every((bar) => bar.height === 0)]).toEqual(["Accuracy · —", "Best tempo ≥ 90% · — BPM", true]);
});

test.each<[string, Parameters<typeof session>[1], boolean, [string, string, string, string]]>([
  ["a preset in a period", { song: "p1", seconds: 75, score: 84 }, true, ["01-07 · 10:30", "Ballad", "1m 15s", "84%"]],
  ["a removed preset names the instrument", { song: "gone", seconds: 9, score: null }, false, ["2026-01-07 · 10:30", "Piano", "9s", "—"]],
  ["an exercise", { echo: { kind: "basic", index: 2, goal: 90, version: 1, full: true, met: true } }, true, ["01-07 · 10:30", "Basic rhythms · 3", "1m 0s", "80%"]],
  ["a routine part", { routine: { id: "r", index: 2, total: 3, kind: "mainSet", full: true, finished: false } }, true, ["01-07 · 10:30", "Main practice 2/3", "1m 0s", "80%"]],
  ["a task", { task: { id: "t", title: "Etude 4", goal: 90, bars: 8, bpm: 100, complete: true, met: false } }, true, ["01-07 · 10:30", "Etude 4", "1m 0s", "80%"]],
])("entry of %s", (_name, fields, period, [when, label, time, score]) => {
  const line = entryLine(session("2026-01-07", fields), period, [{ id: "p1", name: "Ballad", p: {} as never }], t);
  expect([line.when, line.label, line.tempo, line.time, line.score]).toEqual([when, label, "120 BPM", time, score]);
});
