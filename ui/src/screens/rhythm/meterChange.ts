import { withMeter, type Pattern } from "../../model/pattern";

/** The fields `withMeter` changes, as one patch; the tempo stays out so a sample key is kept. */
export function meterChange(pattern: Pattern, groups: readonly number[], den: number): Partial<Pattern> {
  const next = withMeter(pattern, groups, den);
  return { groups: next.groups, den: next.den, tracks: next.tracks, map: next.map, score: next.score, accents: next.accents };
}
