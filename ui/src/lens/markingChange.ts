// What "Done" in the photo dialog changes: the meter with its standard grouping and the tempo,
// or the tempo alone (a mapped pattern's map is then rescaled by the pattern rules).
import { groupingFor, withMeter, type Pattern } from "../model/pattern";

export interface ReadMeter {
  readonly n: number;
  readonly den: number;
}

export function markingChange(pattern: Pattern, bpm: number, meter: ReadMeter | null): Partial<Pattern> {
  if (!meter) return { bpm };
  const next = withMeter(pattern, groupingFor(meter.n), meter.den);
  return {
    bpm,
    groups: next.groups,
    den: next.den,
    tracks: next.tracks,
    map: next.map,
    score: next.score,
    accents: next.accents,
    ...(pattern.map.length > 0 ? { end: 0 } : {}),
  };
}
