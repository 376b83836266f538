// Session records: what is kept, the goal, the reprise's removal, what follows a run, and the check
// of a record read from a backup.
import { describe, expect, test } from "vitest";
import { checkRecord } from "../../src/practice/recordCheck";
import { makeRecord, qualifies, showsResult, type RecordContext, type RunEnding, type SessionRecord } from "../../src/practice/record";
import type { SessionResult } from "../../src/practice/segment";
import { pattern, play } from "./practiceFixtures";

const graded = { ungraded: false, reason: null };
const context = (fields: Partial<RecordContext> = {}): RecordContext => ({
  pattern: pattern(),
  song: "preset-1",
  backing: false,
  instrument: "Drums",
  accuracy: 90,
  goalTempo: 120,
  now: new Date(2026, 0, 5, 9, 30),
  id: "7f0c3c8e-4b1e-4f43-9a55-0d6d5a1c2b3e",
  ...fields,
});

function result(fields: Partial<SessionResult> = {}): SessionResult {
  const { segment, end } = play(pattern(), 8, () => 0);
  return { ...segment.result(end, graded, []), ...fields };
}

describe("making the record", () => {
  test.each([
    { name: "strokes counted", motion: { strokes: 9, early: 2, center: 4, late: 1 }, kept: { strokes: 9, early: 2, center: 4, late: 1 } },
    { name: "no strokes", motion: { strokes: 0, early: 0, center: 0, late: 0 }, kept: undefined },
    { name: "counts that do not add up", motion: { strokes: 3, early: 2, center: 2, late: 0 }, kept: undefined },
    { name: "no motion view", motion: undefined, kept: undefined },
  ])("a run with $name keeps the motion counts $kept", ({ motion, kept }) => {
    const record = makeRecord(result(), context({ ...(motion ? { motion } : {}) }))!;
    expect(record.motion).toEqual(kept);
    expect(() => checkRecord(JSON.parse(JSON.stringify(record)))).not.toThrow();
  });

  test("a kept record has the day, the time, the instrument, the piece and its goal", () => {
    const record = makeRecord(result(), context())!;
    expect(record).toMatchObject({ day: "2026-01-05", at: new Date(2026, 0, 5, 9, 30).getTime(), instrument: "Drums", song: "preset-1", score: 100, goal: true });
    expect(() => checkRecord(JSON.parse(JSON.stringify(record)))).not.toThrow();
  });

  test.each<[string, Partial<SessionResult>, Partial<RecordContext>, boolean | null]>([
    ["under 2 s without an end is not kept", { seconds: 1 }, {}, null],
    ["under 2 s with every bar of its end played is kept", { seconds: 1, bars: 1 }, { pattern: pattern({ end: 1 }) }, true],
    ["below the accuracy goal misses the goal", { score: 89 }, {}, false],
    ["below the tempo goal misses the goal", { bpm: 119.9 }, {}, false],
    ["no score misses the goal", { score: null }, {}, false],
  ])("%s", (_name, fields, ctx, goal) => {
    const record = makeRecord(result(fields), context(ctx));
    expect(record === null ? null : record.goal).toBe(goal);
  });

  test("a backing track's record names no piece; only the last 128 offsets are kept", () => {
    const record = makeRecord(result({ offsets: Array.from({ length: 200 }, (_, k) => k) }), context({ backing: true }))!;
    expect(record.song).toBe("");
    expect(record.offsets).toHaveLength(128);
    expect(record.offsets[0]).toBe(72);
  });

  const reprise = pattern({ mode: "challenge", count: 1, end: 8 });
  const focus = { beat: 1, sub: 0, kind: "late", count: 2, total: 8, clean: 6, ms: 40, bpm: 120 } as const;
  test.each<[string, Partial<SessionResult>, boolean]>([
    ["kept when the goal is met and nothing new to drill", { reprise }, true],
    ["removed below the accuracy goal", { reprise, score: 80 }, false],
    ["removed when there is a new focus", { reprise, focus }, false],
  ])("the reprise is %s", (_name, fields, kept) => {
    expect(makeRecord(result(fields), context())!.reprise !== undefined).toBe(kept);
  });
});

describe("what follows the record", () => {
  const ending = (fields: Partial<RunEnding> = {}): RunEnding => ({ silent: false, challenge: false, backing: false, finished: false, ...fields });
  const record = (fields: Partial<SessionRecord>) => ({ ...makeRecord(result(), context())!, ...fields });
  test.each<[string, Partial<SessionRecord>, Partial<RunEnding>, boolean, boolean]>([
    ["a scored minute: shown, and it may lead to a rating", { seconds: 60 }, {}, true, true],
    ["a scored run of 10 s: shown, too short to count", { seconds: 10 }, {}, true, false],
    ["silent: neither", { seconds: 60 }, { silent: true }, false, false],
    ["ungraded: shown with its reason, never counted", { score: null, ungraded: "incomplete", seconds: 60 }, {}, true, false],
    ["no input in normal mode: nothing to show or count", { score: null, seconds: 60 }, {}, false, false],
    ["a challenge with nothing played: shown, not counted", { score: 0, played: 0, seconds: 60 }, { challenge: true }, true, false],
    ["a complete assignment of 10 s: shown, and it may lead to a rating", { seconds: 10 }, { challenge: true, complete: true }, true, true],
    ["an assignment stopped after a minute: shown, not counted", { seconds: 60 }, { challenge: true, complete: false }, true, false],
    ["a complete assignment stopped silently: neither", { seconds: 60 }, { challenge: true, complete: true, silent: true }, false, false],
  ])("%s", (_name, fields, how, shown, counted) => {
    const made = record(fields);
    expect(showsResult(made, ending(how))).toBe(shown);
    expect(qualifies(made, ending(how), pattern())).toBe(counted);
  });

  test("a pattern with an end counts only when every bar was played", () => {
    const made = record({ seconds: 5 });
    const ended = pattern({ end: 4 });
    expect([qualifies(made, ending({ finished: true }), ended), qualifies(made, ending(), ended)]).toEqual([true, false]);
  });
});

describe("the check of a stored record", () => {
  const late = play(pattern(), 8, (_bar, beat) => (beat === 2 ? 45 : 0));
  const coached = makeRecord(late.segment.result(late.end, graded, []), context())!;
  const stored = (fields: Record<string, unknown>) => ({ ...JSON.parse(JSON.stringify(coached)), ...fields });

  test("a coached record passes", () => {
    expect(coached.focus?.kind).toBe("late");
    expect(() => checkRecord(stored({}))).not.toThrow();
  });

  // Each bound of the check, on the bound (passes) and one step past it (fails).
  test.each<[string, Record<string, unknown>, Record<string, unknown>, string]>([
    ["a late focus of 25 ms", { focus: { ...coached.focus, ms: 25 } }, { focus: { ...coached.focus, ms: 24 } }, "focus"],
    ["a late focus of 200 ms", { focus: { ...coached.focus, ms: 200 } }, { focus: { ...coached.focus, ms: 201 } }, "focus"],
    ["an early focus of -25 ms", { focus: { ...coached.focus, kind: "early", ms: -25 } }, { focus: { ...coached.focus, kind: "early", ms: -24 } }, "focus"],
    ["an early focus of -200 ms", { focus: { ...coached.focus, kind: "early", ms: -200 } }, { focus: { ...coached.focus, kind: "early", ms: -201 } }, "focus"],
    ["a late focus of 25 ms, not early", { focus: { ...coached.focus, ms: 25 } }, { focus: { ...coached.focus, kind: "early", ms: 25 } }, "focus"],
    ["a focus of one fault", { focus: { ...coached.focus, count: 1 } }, { focus: { ...coached.focus, count: 0 } }, "focus"],
    ["a weak bar in the first bar", { weakBar: 0 }, { weakBar: -1 }, "focus"],
    ["a weak bar in the last bar played", { weakBar: 7 }, { weakBar: 8 }, "focus"],
    ["a score of 100", { score: 100 }, { score: 101 }, "session"],
    ["a score of 0", { score: 0 }, { score: -1 }, "session"],
    ["0 seconds", { seconds: 0 }, { seconds: -1 }, "session"],
    ["128 offsets", { offsets: new Array(128).fill(0) }, { offsets: new Array(129).fill(0) }, "session"],
    ["a tempo of 400", { bpm: 400 }, { bpm: 400.1 }, "session"],
    ["a tempo of 10", { bpm: 10 }, { bpm: 9.9 }, "session"],
  ])("%s passes; one step past it fails", (_name, bound, past, word) => {
    expect(() => checkRecord(stored(bound))).not.toThrow();
    expect(() => checkRecord(stored(past))).toThrow(new Error(word));
  });

  test.each<[string, Record<string, unknown>, string]>([
    ["a focus on an unscored record", { score: null }, "position"],
    ["a focus at a sub outside its drill's division", { focus: { ...coached.focus, sub: 1 } }, "position"],
    ["a weak beat other than the focus's", { weak: 0 }, "focus"],
    ["a late focus below 25 ms", { focus: { ...coached.focus, ms: 20 } }, "focus"],
    ["a focus counting more faults than unclean notes", { focus: { ...coached.focus, count: 9 } }, "focus"],
    ["a weak bar past the bars played", { weakBar: 8 }, "focus"],
    ["a comparison with more clean notes than attempts", { comparison: { beat: 2, sub: 0, div: 1, clean: 0, total: 8, bpm: 120, now: 9, attempts: 8 } }, "comparison"],
    ["a reprise without a mastered comparison", { reprise: pattern({ mode: "challenge", count: 1, end: 8 }) }, "reprise"],
    ["a reason on a scored record", { ungraded: "check", focus: undefined, drill: undefined }, "ungraded"],
    ["a drill that is no pattern", { drill: { bpm: 1 } }, "invalid"],
    ["129 offsets", { offsets: new Array(129).fill(0) }, "session"],
    ["an unrounded tempo", { bpm: 120.04 }, "session"],
    ["an unknown instrument", { instrument: "Kazoo" }, "session"],
    ["a day in another form", { day: "5.1.2026" }, "session"],
    ["an empty identifier", { id: "" }, "session"],
    ["a missing count", { miss: undefined }, "session"],
  ])("%s fails with %s", (_name, fields, word) => {
    expect(() => checkRecord(stored(fields))).toThrow(new Error(word));
  });
});
