// The five achievement tracks at the edges of their levels.
import { expect, test } from "vitest";
import { achievements, trackLevels, type TrackName } from "../../src/history/achievements";
import type { GuidedRecord } from "../../src/practice/guidedRecord";
import { session } from "./historyFixtures";

const part = (id: string, index: number) =>
  session("2026-01-01", { routine: { id, index, total: 3, kind: "warmUp", full: true, finished: false } });

const earned = (records: GuidedRecord[]) => Object.fromEntries(achievements(records).map((track) => [track.name, [track.value, track.earned]]));

test("every track has twenty rising levels", () => {
  for (const levels of Object.values(trackLevels)) {
    expect(levels).toHaveLength(20);
    expect([...levels].sort((a, b) => a - b)).toEqual(levels);
  }
  expect(trackLevels.sessions.slice(0, 3)).toEqual([1, 5, 10]);
  expect(trackLevels.days.slice(-2)).toEqual([54, 57]);
  expect(trackLevels.accuracy.slice(-1)).toEqual([230]);
});

test.each<[string, GuidedRecord[], Partial<Record<TrackName, [number, number]>>]>([
  ["nothing earned without sessions", [], { time: [0, 0], sessions: [0, 0], combo: [0, 0], accuracy: [0, 0], days: [0, 0] }],
  ["59 seconds is no minute yet", [session("2026-01-01", { seconds: 59 })], { time: [0, 0] }],
  ["three minutes reach the second level", [session("2026-01-01", { seconds: 180 })], { time: [3, 2] }],
  ["the parts of one routine are one session", [part("a", 1), part("a", 2), part("b", 1), session("2026-01-01")], { sessions: [3, 1] }],
  ["five sessions reach the second level", Array.from({ length: 5 }, () => session("2026-01-01")), { sessions: [5, 2] }],
  [
    "combo counts scored sessions with at least four notes",
    [session("2026-01-01", { best: 8, played: 4 }), session("2026-01-01", { best: 40, played: 3 }), session("2026-01-01", { best: 50, score: null })],
    { combo: [8, 2] },
  ],
  [
    "the fastest tempo scored at 90 or more",
    [session("2026-01-01", { score: 90, bpm: 59 }), session("2026-01-01", { score: 89, bpm: 200 }), session("2026-01-01", { score: 100, bpm: 230, played: 3 })],
    { accuracy: [59, 2] },
  ],
  ["distinct days", ["2026-01-01", "2026-01-02", "2026-01-02", "2026-01-03"].map((day) => session(day)), { days: [3, 2] }],
])("%s", (_name, records, expected) => {
  expect(earned(records)).toMatchObject(expected);
});
