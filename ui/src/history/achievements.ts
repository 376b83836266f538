// Five tracks of twenty levels over every session; a level is earned once the track's value reaches it.
import type { GuidedRecord } from "../practice/guidedRecord";

export type TrackName = "time" | "sessions" | "combo" | "accuracy" | "days";

export interface AchievementTrack {
  readonly name: TrackName;
  readonly value: number;
  readonly levels: readonly number[];
  readonly earned: number;
}

const steps = (first: number, step: number, count: number) => Array.from({ length: count }, (_, k) => first + k * step);

export const trackLevels: Readonly<Record<TrackName, readonly number[]>> = {
  time: [1, 3, 5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 300, 450, 600, 900, 1200, 1800],
  sessions: [1, ...steps(5, 5, 19)],
  combo: steps(4, 4, 20),
  accuracy: steps(40, 10, 20),
  days: [1, ...steps(3, 3, 19)],
};

const fewestNotes = 4;
const accurate = 90;

/** Parts of one routine are one session. */
function sessions(records: readonly GuidedRecord[]): number {
  const routines = new Set<string>();
  let single = 0;
  for (const record of records) {
    if (record.routine) routines.add(record.routine.id);
    else single += 1;
  }
  return single + routines.size;
}

function values(records: readonly GuidedRecord[]): Record<TrackName, number> {
  const counted = records.filter((record) => record.score !== null && record.played >= fewestNotes);
  const highest = (list: readonly GuidedRecord[], field: (record: GuidedRecord) => number) => list.reduce((top, record) => Math.max(top, field(record)), 0);
  return {
    time: Math.floor(records.reduce((sum, record) => sum + record.seconds, 0) / 60),
    sessions: sessions(records),
    combo: highest(counted, (record) => record.best),
    accuracy: highest(
      counted.filter((record) => (record.score ?? 0) >= accurate),
      (record) => record.bpm,
    ),
    days: new Set(records.map((record) => record.day)).size,
  };
}

export function achievements(records: readonly GuidedRecord[]): AchievementTrack[] {
  const value = values(records);
  return (Object.keys(trackLevels) as TrackName[]).map((name) => {
    const levels = trackLevels[name];
    return { name, value: value[name], levels, earned: levels.filter((level) => value[name] >= level).length };
  });
}
