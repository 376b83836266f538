import { groupingFor } from "./grouping";
import { roundTempo } from "./tempo";
import type { Pattern, TrainingMode } from "./types";

export interface Choice<T> {
  readonly value: T;
  readonly label: string;
}

export const unitChoices: readonly Choice<number>[] = [
  { value: 1, label: "♩" },
  { value: 1.5, label: "♩." },
  { value: 0.5, label: "♪" },
  { value: 2, label: "\u{1D15E}" },
];

export const divChoices: readonly Choice<number>[] = [
  { value: 1, label: "♩" },
  { value: 2, label: "♫" },
  { value: 3, label: "3 × ♪" },
  { value: 4, label: "♬" },
  { value: 5, label: "5 × ♪" },
  { value: 6, label: "6 × ♪" },
  { value: 7, label: "7 × ♪" },
  { value: 8, label: "8 × ♪" },
];

/** Count-in choices; 0 is labelled with the "Off" text of the current language. */
export function countChoices(offText: string): Choice<number>[] {
  return [0, 1, 2, 3, 4].map((value) => ({ value, label: value === 0 ? offText : `${value} ×` }));
}

export const denominators: readonly number[] = [1, 2, 4, 8, 16, 32];
export const beatUnits: readonly number[] = [0.5, 1, 1.5, 2];

const standardMeters = ["2/4", "3/4", "4/4", "5/4", "6/8", "7/8", "9/8", "11/8", "12/8", "13/16"] as const;

/** The meter menu: the current meter first, then the standard ones, without repeats. */
export function meterChoices(pattern: Pattern): string[] {
  const current = `${pattern.groups.reduce((a, b) => a + b, 0)}/${pattern.den}`;
  return [...new Set([current, ...standardMeters])];
}

/** A meter text such as "7/8" as the grouping and denominator that `withMeter` takes. */
export function meterFromChoice(meter: string): { groups: number[]; den: number } {
  const [numerator, den] = meter.split("/").map(Number);
  if (numerator === undefined || den === undefined || !Number.isInteger(numerator) || !Number.isInteger(den)) {
    throw new Error("invalid");
  }
  return { groups: groupingFor(numerator), den };
}

export interface TrainingModeInfo {
  readonly mode: TrainingMode;
  readonly label: string;
}

export const trainingModes: readonly TrainingModeInfo[] = [
  { mode: "normal", label: "Standard" },
  { mode: "adaptive", label: "Adaptive tempo" },
  { mode: "ramp", label: "Speed trainer" },
  { mode: "gap", label: "Silent bars" },
  { mode: "random", label: "Random rests" },
  { mode: "challenge", label: "Rhythm game" },
  { mode: "timer", label: "Practice timer" },
];

export const modeNames: readonly TrainingMode[] = trainingModes.map((info) => info.mode);

export interface TrainerFields {
  readonly mode: TrainingMode;
  readonly ramp: number;
  readonly limit: number;
  readonly gap: number;
  readonly random: number;
  readonly end: number;
}

/** The five trainer values written whenever a mode is chosen; `goal` is the practice goal tempo. */
export function modeFields(mode: TrainingMode, goal: number, bpm: number): TrainerFields {
  const base = { mode, ramp: 0, limit: roundTempo(goal), gap: 0, random: 0, end: 0 };
  switch (mode) {
    case "ramp":
      return { ...base, ramp: 5, limit: roundTempo(Math.max(goal, bpm)) };
    case "gap":
      return { ...base, gap: 4 };
    case "random":
      return { ...base, random: 25 };
    case "challenge":
      return { ...base, end: 8 };
    default:
      return base;
  }
}
