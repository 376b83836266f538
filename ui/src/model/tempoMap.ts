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

/** The row's own tempo: its changes apply up to the beat in its first bar, all of them after it. */
function rowTempo(row: MapRow, bar: number, beat: number): number {
  let bpm = row[1];
  for (const [position, changeBpm] of rowChanges(row)) {
    if (bar > row[0] || position <= beat) bpm = changeBpm;
  }
  return bpm;
}

/**
 * The speed trainer's tempo at `bar`, stepping from `endTempo`, the tempo that bar `from` ended
 * with: one step at every positive multiple of `every` after `from`. A step never passes the limit, so a tempo
 * already beyond it goes to the limit at its first step. Counted in tenths, as the engine does.
 */
function trainedTempo(pattern: Pattern, endTempo: number, from: number, bar: number): number {
  const steps = Math.floor(bar / pattern.every) - Math.floor(from / pattern.every);
  if (pattern.ramp === 0 || steps === 0) return endTempo;
  const tenths = Math.round(endTempo * 10) + steps * pattern.ramp * 10;
  const limit = Math.round(pattern.limit * 10);
  return (pattern.ramp > 0 ? Math.min(tenths, limit) : Math.max(tenths, limit)) / 10;
}

/**
 * Tempo, meter and accents in force at a position; `beat` may be fractional. The tempo is the one
 * played: a map row's first bar keeps the row's own tempo, and every later bar starts from the
 * tempo the one before it ended with, stepped by the speed trainer.
 */
export function barAt(pattern: Pattern, bar = 0, beat = 0): BarInfo {
  const at = Math.max(0, bar);
  const main = pattern.tracks[0]?.steps ?? [];
  if (pattern.map.length === 0) {
    const bpm = trainedTempo(pattern, pattern.bpm, 0, at);
    return { bpm, n: main.length, den: pattern.den, steps: main, printed: at };
  }
  const index = mapRowIndex(pattern.map, at);
  const row = pattern.map[index] as MapRow;
  const [rowBar, , beats, den] = row;
  const bpm = trainedTempo(pattern, rowTempo(row, at, beat), rowBar, at);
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
  // Against the map's own tempo, not the trainer's: a playing engine takes the changed map up again
  // from its own tempi, so the new tempo is the one then played.
  const at = Math.max(0, bar);
  const playing = pattern.map[mapRowIndex(pattern.map, at)] as MapRow;
  const ratio = target / rowTempo(playing, at, beat);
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
