import { accentSteps } from "./grouping";
import { roundTempo } from "./tempo";
import type { MapRow, Pattern, TempoChange } from "./types";

export const maxMapEntries = 256;
export const maxMapBar = 100000;
const mapDenominators = new Set([1, 2, 4, 8, 16, 32]);

const isTempo = (value: unknown): boolean => typeof value === "number" && value === roundTempo(value);
const isWhole = (value: unknown, low: number, high: number): boolean =>
  typeof value === "number" && Number.isInteger(value) && value >= low && value <= high;

/** Rows and changes count together against the engine's 256 map rows. */
export function checkTempoMap(map: unknown): boolean {
  if (!Array.isArray(map) || map.length > maxMapEntries) return false;
  let entries = 0;
  let previousBar = -1;
  for (const [index, row] of map.entries()) {
    if (!Array.isArray(row) || (row.length !== 4 && row.length !== 5)) return false;
    const [bar, bpm, beats, den, changes] = row as unknown[];
    if (index === 0 ? bar !== 0 : !isWhole(bar, previousBar + 1, maxMapBar)) return false;
    previousBar = bar as number;
    if (!isTempo(bpm) || !isWhole(beats, 1, 32) || !mapDenominators.has(den as number)) return false;
    entries += 1;
    if (row.length === 5) {
      if (!Array.isArray(changes) || changes.length === 0) return false;
      let previousPosition = 0;
      for (const pair of changes) {
        entries += 1;
        if (entries > maxMapEntries || !Array.isArray(pair) || pair.length !== 2) return false;
        const [position, changeBpm] = pair as unknown[];
        if (typeof position !== "number" || !Number.isFinite(position)) return false;
        if (position <= previousPosition || position >= (beats as number)) return false;
        if (Math.round(position * 1e9) / 1e9 !== position || !isTempo(changeBpm)) return false;
        previousPosition = position;
      }
    }
  }
  return entries <= maxMapEntries;
}

export function rowChanges(row: MapRow): readonly TempoChange[] {
  return row[4] ?? [];
}

export interface BarInfo {
  readonly bpm: number;
  /** Steps (beats) per bar. */
  readonly n: number;
  readonly den: number;
  /** First-track step levels. */
  readonly steps: readonly number[];
  /** Index of the printed measure. */
  readonly printed: number;
}

function mapRowIndex(map: readonly MapRow[], bar: number): number {
  let found = 0;
  for (const [index, row] of map.entries()) {
    if (row[0] <= bar) found = index;
    else break;
  }
  return found;
}

/** Tempo, meter and accents in force at a position; `beat` may be fractional. */
export function barAt(pattern: Pattern, bar = 0, beat = 0): BarInfo {
  const at = Math.max(0, bar);
  const main = pattern.tracks[0]?.steps ?? [];
  if (pattern.map.length === 0) {
    return { bpm: pattern.bpm, n: main.length, den: pattern.den, steps: main, printed: at };
  }
  const index = mapRowIndex(pattern.map, at);
  const row = pattern.map[index] as MapRow;
  const [rowBar, rowBpm, beats, den] = row;
  let bpm = rowBpm;
  for (const [position, changeBpm] of rowChanges(row)) {
    if (at > rowBar || position <= beat) bpm = changeBpm;
  }
  const grouping = pattern.accents?.[index] ?? [beats];
  // A score lists a printed measure for every played bar; past its end the bar stands for itself.
  const printed = pattern.score?.order[at] ?? at;
  return { bpm, n: beats, den, steps: accentSteps(grouping), printed };
}

/** A new tempo for a mapped pattern scales every row and change by the same ratio. */
export function rescaleMap(
  pattern: Pattern,
  newBpm: number,
  bar = 0,
  beat = 0,
): { bpm: number } | { map: MapRow[]; bpm: number } {
  const target = roundTempo(newBpm);
  if (pattern.map.length === 0) return { bpm: target };
  const ratio = target / barAt(pattern, bar, beat).bpm;
  const scale = (bpm: number): number => roundTempo(bpm * ratio);
  const map = pattern.map.map((row): MapRow => {
    const [rowBar, bpm, beats, den] = row;
    const changes = row[4];
    if (!changes) return [rowBar, scale(bpm), beats, den];
    return [rowBar, scale(bpm), beats, den, changes.map(([at, changeBpm]): TempoChange => [at, scale(changeBpm)])];
  });
  return { map, bpm: (map[0] as MapRow)[1] };
}

/** Length of one bar of the pattern's own meter and tempo (the map ignored). */
export function barSeconds(pattern: Pattern): number {
  const steps = pattern.tracks[0]?.steps.length ?? 0;
  return (steps * 240) / pattern.den / pattern.unit / pattern.bpm;
}
