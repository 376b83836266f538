// A scored practice record to vary field by field in report tests.
import type { GuidedRecord } from "../../src/practice/guidedRecord";

export function practiceRecord(fields: Partial<GuidedRecord> = {}): GuidedRecord {
  return {
    id: "3c1e6f0a-7d2b-4c8e-9a51-2f4b6d8e0c13",
    at: Date.UTC(2026, 11, 20, 17, 30),
    day: "2026-12-20",
    instrument: "Piano",
    song: "",
    start: 96,
    bpm: 100,
    avg: 99.5,
    seconds: 125,
    bars: 52,
    score: 88,
    played: 200,
    miss: 3,
    extra: 2,
    early: 12,
    late: 9,
    mean: 4.2,
    mae: 17.46,
    jitter: 21.04,
    combo: 14,
    best: 37,
    weak: 2,
    weakBar: 11,
    offsets: [-30, 12, 0, 45, -8, 22],
    goal: false,
    ...fields,
  };
}
