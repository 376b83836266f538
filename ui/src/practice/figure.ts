// The shape of the bar being played, and a key that names it: grading statistics are kept per
// position of a shape, so a drill made from one can be compared with the same shape later.
import { accentSteps, fitSteps, type Pattern, type Track } from "../model/pattern";
import { ownClickSound } from "../model/sounds";

export interface Shape {
  readonly groups: readonly number[];
  readonly den: number;
  readonly unit: number;
  readonly div: number;
  readonly swing: number;
  readonly poly: string;
  readonly tracks: readonly Track[];
}

export interface Figure extends Shape {
  readonly key: string;
}

function lastRowIndex(pattern: Pattern, bar: number): number {
  let found = -1;
  pattern.map.forEach((row, index) => {
    if (row[0] <= bar) found = index;
  });
  return found;
}

export function figureOf(pattern: Pattern, bar: number): Figure {
  const index = lastRowIndex(pattern, bar);
  const row = index >= 0 ? pattern.map[index] : undefined;
  let groups = pattern.groups;
  let den = pattern.den;
  let unit = pattern.unit;
  let steps = pattern.tracks.map((track) => track.steps);
  if (row) {
    const beats = row[2];
    groups = pattern.accents?.[index] ?? [beats];
    den = row[3];
    unit = 1;
    steps = steps.map((own, track) => (track === 0 ? accentSteps(groups) : fitSteps(own, beats)));
  }
  // A drill must sound without the user's own sample.
  const tracks = pattern.tracks.map((track, k) => ({
    steps: steps[k] ?? [],
    sound: track.sound === ownClickSound ? 0 : track.sound,
    gain: track.gain,
  }));
  const { div, swing, poly } = pattern;
  const key = JSON.stringify([groups, den, unit, div, div % 2 === 1 ? 50 : swing, poly, tracks.map((track) => track.steps)]);
  return { groups, den, unit, div, swing, poly, tracks, key };
}
