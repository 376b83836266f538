// The notes the player is expected to hit: every subdivision of a sounding step.
import { barAt, type Pattern } from "../model/pattern";
import { beatTiming, subdivisionAt } from "../model/beatTiming";
import type { Figure } from "./figure";

export interface Target {
  /** Player-clock seconds. */
  readonly at: number;
  /** Step index in the bar. */
  readonly beat: number;
  readonly bar: number;
  /** Seconds until the next subdivision. */
  readonly span: number;
  readonly sub: number;
  readonly bpm: number;
  readonly figure: Figure;
}

/** A step of the engine: its time, place, length and tempo. */
export interface StepEvent {
  readonly at: number;
  readonly bar: number;
  readonly beat: number;
  readonly span: number;
  readonly bpm: number;
}

/** The first track's level at this step; rests are not to be played. */
export function stepLevel(pattern: Pattern, bar: number, beat: number): number {
  return barAt(pattern, bar, beat).steps[beat] ?? 0;
}

export function beatTargets(pattern: Pattern, figure: Figure, step: StepEvent): Target[] {
  if (stepLevel(pattern, step.bar, step.beat) === 0 && pattern.map.length === 0) return [];
  const { div, swing } = pattern;
  const timing = beatTiming(pattern, step.bar, step.beat, step.bpm);
  const elapsed = (f: number) => (timing ? timing.elapsed(f) : step.span * f);
  const targets: Target[] = [];
  for (let j = 0; j < div; j += 1) {
    const f = subdivisionAt(j, div, swing);
    targets.push({
      at: step.at + elapsed(f),
      beat: step.beat,
      bar: step.bar,
      span: timing ? timing.elapsed((j + 1) / div) - timing.elapsed(j / div) : step.span / div,
      sub: j,
      bpm: timing ? timing.tempoAt(f) : step.bpm,
      figure,
    });
  }
  return targets;
}
