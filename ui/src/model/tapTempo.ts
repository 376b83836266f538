// Tap tempo: the last 8 taps, a new list after a pause of more than 6.2 s.
import { roundTempo } from "./pattern";

const KEPT = 8;
const PAUSE = 6.2;

/** Upper median: the element at index ⌊n/2⌋ of the sorted list; 0 for none. */
export function median(values: readonly number[]): number {
  if (values.length === 0) return 0;
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
}

export function tempoFromTimes(times: readonly number[]): number | null {
  const intervals: number[] = [];
  for (let i = 1; i < times.length; i++) {
    const gap = times[i]! - times[i - 1]!;
    if (gap >= 0.14 && gap <= 6.1) intervals.push(gap);
  }
  if (intervals.length === 0) return null;
  return roundTempo(60 / median(intervals));
}

export function addTap(taps: readonly number[], now: number): number[] {
  const last = taps[taps.length - 1];
  const kept = last !== undefined && now - last <= PAUSE ? [...taps] : [];
  kept.push(now);
  return kept.slice(-KEPT);
}
