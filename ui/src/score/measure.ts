// What the played order and the tempo map need to know of one measure index (the same in every part).
import type { TempoChange } from "../model/pattern";

export interface Meter {
  readonly groups: readonly number[];
  readonly den: number;
}

/** A direction's target (a sign name; null for D.C.) and the visits it applies on (null: the default). */
export interface Direction {
  readonly target: string | null;
  readonly visits: readonly number[] | null;
}

export interface Fine {
  readonly value: string;
  readonly visits: readonly number[] | null;
}

export interface Signs {
  readonly segno: string | null;
  readonly coda: string | null;
  readonly back: Direction | null;
  readonly to: Direction | null;
  readonly fine: Fine | null;
}

export interface Barlines {
  readonly start: boolean;
  /** Repeat count of a backward repeat, 0 when none. */
  readonly stop: number;
  readonly afterJump: boolean;
  readonly endings: readonly number[] | null;
}

export interface Measure extends Meter, Barlines, Signs {
  /** Tempo at the start, in quarter notes per minute. */
  readonly bpm: number;
  /** Tempo changes strictly inside the measure, in steps of den. */
  readonly points: readonly TempoChange[];
}

export const stepsOf = (meter: Meter): number => meter.groups.reduce((a, b) => a + b, 0);

/** A whole number within bounds from a text, or null. */
export function wholeNumber(text: string | undefined, low: number, high: number): number | null {
  if (text === undefined || !/^\s*\d+\s*$/.test(text)) return null;
  const value = Number(text);
  return value >= low && value <= high ? value : null;
}
