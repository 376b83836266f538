// One record of every kind the application keeps, made by its own record functions: graded and
// ungraded runs, and runs carrying routine, play-back, assignment or motion fields.
import { catalogue } from "../../src/model/catalogue";
import { reached } from "../../src/practice/guidedRecord";
import { makeRecord, type SessionRecord } from "../../src/practice/record";
import { pattern, play } from "../practice/practiceFixtures";

const item = catalogue("basic", 27);

function made(id: string, at: number, ungraded: boolean): SessionRecord {
  const { segment, end } = play(pattern({ bpm: item.bpm }), 2, (bar, beat) => (bar === 1 && beat === 2 ? null : 8 * beat - 10));
  const result = segment.result(end, ungraded ? { ungraded: true, reason: "check" } : { ungraded: false, reason: null }, []);
  return makeRecord(result, {
    pattern: pattern(),
    song: "Preset",
    backing: false,
    instrument: "Guitar",
    accuracy: 80,
    goalTempo: 60,
    now: new Date(at),
    id,
  })!;
}

const assignment = { id: "0f8fad5b-d9cb-469f-a165-70867728950e", title: "Étude 4", goal: 80, bars: 2, bpm: item.bpm };

/** Kind and record, oldest first. */
export function recordKinds(): [string, SessionRecord][] {
  const at = Date.UTC(2026, 0, 5, 9);
  const graded = (id: string, k: number) => made(id, at + k * 60_000, false);
  return [
    ["graded", graded("graded", 0)],
    ["ungraded", made("ungraded", at + 60_000, true)],
    ["routine", { ...graded("routine", 2), routine: { id: "daily-2026-01-05", index: 2, total: 3, kind: "mainSet", full: true, finished: false } }],
    ["echo", ((record) => ({ ...record, echo: { kind: "basic", index: 27, goal: 85, version: 1, full: true, met: reached(record, 85) } }))(graded("echo", 3))],
    ["task", ((record) => ({ ...record, song: "", task: { ...assignment, complete: true, met: reached(record, assignment.goal) } }))(graded("task", 4))],
    ["motion", { ...graded("motion", 5), motion: { strokes: 9, early: 2, center: 5, late: 1 } }],
  ] as [string, SessionRecord][];
}
