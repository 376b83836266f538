// Times inside one beat: where a map row lists tempo points within the beat, fractions of it are
// integrated over the stretches between them; elsewhere a fraction f lies at span × f.
import { rowChanges, type Pattern } from "./pattern";

export interface BeatTiming {
  /** The note value of the bar's beats (the map row's denominator). */
  readonly den: number;
  /** Seconds from the beat's start to fraction `f` of it. */
  elapsed(f: number): number;
  /** The tempo in force at fraction `f` of the beat. */
  tempoAt(f: number): number;
}

/** The fraction of a beat where subdivision `j` of `div` sounds: swing moves the odd ones of an even division. */
export function subdivisionAt(j: number, div: number, swing: number): number {
  const shift = div % 2 === 0 && j % 2 === 1 ? swing / 50 - 1 : 0;
  return (j + shift) / div;
}

export function beatTiming(pattern: Pattern, bar: number, beat: number, bpm: number): BeatTiming | null {
  const row = pattern.map.find((candidate) => candidate[0] === bar);
  if (!row) return null;
  const den = row[3];
  const points = rowChanges(row)
    .filter(([position]) => position > beat && position < beat + 1)
    .sort((a, b) => a[0] - b[0]);
  if (points.length === 0) return null;
  return {
    den,
    elapsed(f) {
      const end = beat + f;
      let position = beat;
      let tempo = bpm;
      let seconds = 0;
      for (const [at, next] of points) {
        if (at >= end) break;
        seconds += ((at - position) * 240) / den / tempo;
        position = at;
        tempo = next;
      }
      return seconds + ((end - position) * 240) / den / tempo;
    },
    tempoAt(f) {
      let tempo = bpm;
      for (const [at, next] of points) if (at <= beat + f) tempo = next;
      return tempo;
    },
  };
}
