import { ownClickSound } from "./sounds";
import { rowChanges } from "./tempoMap";
import type { Pattern, Track } from "./types";

/** One song's sections, as the engine reads them (values per row in `rows` and `map`). */
export interface SongSections {
  readonly grid: number[];
  readonly rows: number[][];
  readonly map: number[][];
  readonly arm: number[];
}

export const maxSetlistSongs = 128;
export const defaultSeed = 12345;

// Row 0 while a map plays: step 0 strong, every other step weak; the map rewrites it bar by bar.
const mappedMainLow = 1431655766;
const mappedMainHigh = 1431655765;

/** Two bits per step: the sum of level × 4^k over the steps from `from` to `from` + 15. */
function stepsWord(steps: readonly number[], from: number): number {
  let word = 0;
  for (let k = 0; k < 16; k += 1) word += (steps[from + k] ?? 0) * 4 ** k;
  return word;
}

/** Bit s set for every group start s; 32-bit signed, so a start at 31 gives a negative mask. */
function accentMask(groups: readonly number[]): number {
  let mask = 0;
  let start = 0;
  for (const size of groups) {
    mask |= 1 << start;
    start += size;
  }
  return mask;
}

function packedSound(track: Track, pattern: Pattern): number {
  return track.sound === ownClickSound && !pattern.sampleKey ? 0 : track.sound;
}

export function packSong(pattern: Pattern): SongSections {
  const [polyA, polyB] = pattern.poly.split(":").map(Number);
  const grid = [
    Math.round(pattern.bpm * 10),
    pattern.tracks[0]?.steps.length ?? 0,
    4 / pattern.den / pattern.unit,
    pattern.div,
    pattern.swing,
    pattern.count,
    polyA ?? 0,
    polyB ?? 1,
    pattern.gap,
    pattern.random,
    pattern.seed ?? defaultSeed,
  ];
  const mapped = pattern.map.length > 0;
  const rows = pattern.tracks.map((track, index) => {
    const mainMapped = mapped && index === 0;
    return [
      index,
      packedSound(track, pattern),
      track.gain,
      mainMapped ? mappedMainLow : stepsWord(track.steps, 0),
      mainMapped ? mappedMainHigh : stepsWord(track.steps, 16),
    ];
  });
  const map: number[][] = [];
  pattern.map.forEach((row, index) => {
    const [bar, bpm, beats, den] = row;
    map.push([map.length, bar, Math.round(bpm * 10), beats, den, accentMask(pattern.accents?.[index] ?? [beats])]);
    for (const [position, changeBpm] of rowChanges(row)) {
      const billionths = Math.round(position * 1e9);
      map.push([map.length, bar, Math.round(changeBpm * 10), 0, Math.floor(billionths / 1e9), billionths % 1e9]);
    }
  });
  const arm = [Math.round(pattern.ramp * 10), pattern.every, Math.round(pattern.limit * 10), map.length, pattern.end];
  return { grid, rows, map, arm };
}

/** A song that plays the user's own sample cannot go to the native player. */
export function playsOwnClick(pattern: Pattern): boolean {
  return pattern.tracks.some((track) => packedSound(track, pattern) === ownClickSound);
}

function songValues(pattern: Pattern): number[] {
  const { grid, rows, map, arm } = packSong(pattern);
  const level = pattern.mute ? 0 : pattern.volume;
  return [level, ...grid, rows.length, ...rows.flat(), ...arm, ...map.flat()];
}

/**
 * The engine packet for one pattern, or for a setlist when `program` (its entry patterns in order)
 * is given; null when the native player cannot play it.
 */
export function buildPacket(pattern: Pattern, program?: readonly Pattern[]): number[] | null {
  const songs = program ?? [pattern];
  if (songs.length === 0 || songs.length > maxSetlistSongs || songs.some(playsOwnClick)) return null;
  return songs.flatMap(songValues);
}
