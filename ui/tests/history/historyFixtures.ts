// A practice record with only the fields a history case sets.
import type { GuidedRecord } from "../../src/practice/guidedRecord";

let counter = 0;

export function session(day: string, fields: Partial<GuidedRecord> = {}): GuidedRecord {
  counter += 1;
  return {
    id: `r${counter}`,
    at: Date.parse(`${day}T10:30:00`),
    day,
    instrument: "Piano",
    song: "",
    start: 100,
    bpm: 120,
    avg: 120,
    seconds: 60,
    bars: 30,
    score: 80,
    played: 60,
    miss: 2,
    extra: 1,
    early: 3,
    late: 4,
    mean: 1,
    mae: 12.5,
    jitter: 9.25,
    combo: 10,
    best: 20,
    weak: 0,
    weakBar: 0,
    offsets: [],
    goal: false,
    ...fields,
  };
}
