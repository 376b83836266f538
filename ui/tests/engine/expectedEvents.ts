import { eventKind } from "../../src/audio/engineEvents";
import { barAt, barSeconds, rowChanges, type Pattern } from "../../src/model/pattern";
import type { EngineEvent } from "./renderer";

export const stepEvent = eventKind.step;
export const endEvent = eventKind.end;
export const songEvent = eventKind.song;

/** Seconds of one step at `bpm` in the meter in force; a map's tempo always counts quarter notes. */
function stepSeconds(pattern: Pattern, bar: number, bpm: number): number {
  const info = barAt(pattern, bar);
  const main = pattern.tracks[0];
  const meter: Pattern = {
    ...pattern,
    map: [],
    bpm,
    den: info.den,
    unit: pattern.map.length > 0 ? 1 : pattern.unit,
    tracks: main ? [{ ...main, steps: info.steps }] : [],
  };
  return barSeconds(meter) / info.n;
}

/** Tempo changes strictly inside step `beat` of `bar`: only a row's first bar holds them. */
function pointsInside(pattern: Pattern, bar: number, beat: number): number[] {
  const row = [...pattern.map].reverse().find((candidate) => candidate[0] <= bar);
  if (!row || row[0] !== bar) return [];
  return rowChanges(row)
    .map(([position]) => position)
    .filter((position) => position > beat && position < beat + 1);
}

/** The length of one step, integrated across the tempo points inside it. */
function stepSpan(pattern: Pattern, bar: number, beat: number): number {
  const edges = [beat, ...pointsInside(pattern, bar, beat), beat + 1];
  let span = 0;
  for (let piece = 0; piece + 1 < edges.length; piece += 1) {
    const from = edges[piece] as number;
    const to = edges[piece + 1] as number;
    span += (to - from) * stepSeconds(pattern, bar, barAt(pattern, bar, from).bpm);
  }
  return span;
}

export interface SongTimeline {
  readonly events: EngineEvent[];
  /** Where the song stops: the downbeat of bar `end`, or after the bars asked for. */
  readonly stop: number;
  readonly ended: boolean;
}

/** The step events one song should report from `start`: its count-in, then `bars` bars (fewer with an end). */
export function songTimeline(pattern: Pattern, bars: number, start = 0): SongTimeline {
  const events: EngineEvent[] = [];
  let time = start;
  // The count-in plays the pattern's own meter and tempo; the map starts at bar 0.
  const countSteps = pattern.tracks[0]?.steps.length ?? 0;
  const countSpan = barSeconds(pattern) / countSteps;
  for (let bar = -pattern.count; bar < 0; bar += 1) {
    for (let beat = 0; beat < countSteps; beat += 1) {
      events.push([stepEvent, time, bar, beat, countSpan, pattern.bpm]);
      time += countSpan;
    }
  }
  const ended = pattern.end > 0 && pattern.end <= bars;
  const lastBar = ended ? pattern.end : bars;
  for (let bar = 0; bar < lastBar; bar += 1) {
    const { n } = barAt(pattern, bar);
    for (let beat = 0; beat < n; beat += 1) {
      const span = stepSpan(pattern, bar, beat);
      events.push([stepEvent, time, bar, beat, span, barAt(pattern, bar, beat).bpm]);
      time += span;
    }
  }
  return { events, stop: time, ended };
}
