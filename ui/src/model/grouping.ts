import type { Pattern, Track } from "./types";

/** Each group of size g gives a strong step followed by g − 1 weak ones. */
export function accentSteps(groups: readonly number[]): number[] {
  const steps: number[] = [];
  for (const size of groups) {
    steps.push(2);
    for (let k = 1; k < size; k += 1) steps.push(1);
  }
  return steps;
}

/** Steps cut or padded with rests to `length`. */
export function fitSteps(steps: readonly number[], length: number): number[] {
  return Array.from({ length }, (_, k) => steps[k] ?? 0);
}

/** The pattern in a new meter: the main track follows the grouping, other tracks keep their steps. */
export function withMeter(pattern: Pattern, groups: readonly number[], den: number): Pattern {
  const main = accentSteps(groups);
  const tracks: Track[] = pattern.tracks.map((track, index) => ({
    ...track,
    steps: index === 0 ? main : fitSteps(track.steps, main.length),
  }));
  return { ...pattern, groups: [...groups], den, map: [], score: null, accents: null, tracks };
}

export const standardGroupings: readonly (readonly number[])[] = [
  [2],
  [3],
  [4],
  [5],
  [3, 3],
  [2, 2, 3],
  [3, 2, 2],
  [3, 3, 3],
  [2, 2, 3, 2, 2],
  [3, 3, 3, 2, 2],
  [3, 3, 3, 3],
];

/** The grouping for a meter chosen by its numerator alone: 7 → 2+2+3, 10 → one group of 10. */
export function groupingFor(numerator: number): number[] {
  const standard = standardGroupings.find((groups) => groups.reduce((a, b) => a + b, 0) === numerator);
  return standard ? [...standard] : [numerator];
}
