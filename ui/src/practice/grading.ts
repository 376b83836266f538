// How a played note stands against its beat: on time within 25 ms either way, else early or late.
export const ON_TIME_MS = 25;

export type Timing = "early" | "center" | "late";

export function timingOf(ms: number): Timing {
  return Math.abs(ms) <= ON_TIME_MS ? "center" : ms < 0 ? "early" : "late";
}

/** A graded note as the player sees it at once: its offset and the tempo of the last notes. */
export interface Hit {
  readonly ms: number;
  /** The tempo of the last notes, null when their intervals give none. */
  readonly bpm: number | null;
}
