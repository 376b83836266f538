// A break is silence the setlist can count: whole muted one-beat bars at a tempo that makes them
// last no longer than the break.
import { defaultPattern, type Pattern } from "../model/pattern";
import type { RoutinePart } from "./routinePlan";

/** A break of at most `seconds`; null when it is too short to hold a bar. */
export function breakPart(seconds: number): RoutinePart | null {
  const bars = Math.round(seconds);
  if (bars < 1) return null;
  const bpm = Math.ceil((600 * bars) / seconds) / 10;
  const p: Pattern = {
    ...defaultPattern(),
    groups: [1],
    tracks: [{ steps: [0], sound: 0, gain: 0.9 }],
    volume: 0,
    bpm,
    count: 0,
    end: bars,
  };
  return { kind: "pauseTime", p, seconds: (bars * 60) / bpm, active: 0 };
}
