// The web engine module's exports (core.wasm), shared by the audio thread and the interface thread.
import type { SongSections } from "../model/packet";
import type { ClickExports } from "./clickCore";
import type { TrackExports } from "./trackCore";

export interface CoreExports extends ClickExports, TrackExports {
  readonly memory: WebAssembly.Memory;
  reset(rate: number): void;
  pattern(
    bpm10: number,
    steps: number,
    unitFactor: number,
    div: number,
    swing: number,
    count: number,
    polyA: number,
    polyB: number,
    gap: number,
    random: number,
    seed: number,
  ): void;
  track(row: number, sound: number, gain: number, low: number, high: number): void;
  schedule(index: number, bar: number, bpm10: number, beats: number, denOrWhole: number, maskOrFraction: number): void;
  arm(ramp: number, every: number, limit: number, mapCount: number, end: number): void;
  render(frames: number): number;
  offset(): number;
  bar(): number;
  beat(): number;
  bpm(): number;
  span(): number;
  done(): number;
  advance_song(): void;
  phase(seconds: number): void;
  bank(): number;
  pcm(): number;
  synthesise(rate: number): void;
  /** Builds the onset analyser from the bank, whose slots 0–49 must hold the clicks at `rate`. */
  listen_open(rate: number): void;
  /** A new listening configuration: instrument index, the ticket its onsets carry, audio time now. */
  listen_reset(instrument: number, ticket: number, now: number): void;
  /** Address of the input block (up to 2048 f32 samples). */
  listen_input(): number;
  /** Analyses n input samples starting at `blockTime`; returns the number of onset messages. */
  listen_consume(n: number, blockTime: number): number;
  /** Address of the onset messages of the last consume (58 f64 each). */
  listen_onsets(): number;
  /** Learns the clip in slot 50 as the own click's reference; returns its 80 f32 values' address. */
  listen_prepare(): number;
  /** Address of the own click's 80 reference values, to install a stored reference. */
  listen_reference(): number;
  /** Address of the tuner's frame (up to 4096 f32 samples). */
  pitch_input(): number;
  /** The pitch in Hz of the first n samples of the frame at `rate`, 0 for none. */
  pitch_detect(n: number, rate: number): number;
  /** Address of room for one RGBA frame of this size (0 when refused); memory may grow. */
  motion_input(width: number, height: number): number;
  /** Tracks the frame in the room: the lane of a counted stroke, else −1. */
  motion_frame(width: number, height: number, time: number): number;
  /** The last counted stroke's time and frame interval, ms. */
  motion_at(): number;
  motion_resolution(): number;
  motion_reset(): void;
}

export const slotSamples = 8192;
export const builtInSlots = 50;
export const ownClickSlot = 50;
export const bankSlots = 51;
export const outputFrames = 2048;
export const referenceValues = 80;
/** Samples of one tuner frame, as the processor posts them. */
export const pitchFrameSamples = 4096;

const value = (values: readonly number[], index: number): number => values[index] ?? 0;

/**
 * Sets a song's pattern, rows, map and trainer values; the song takes effect at the next step.
 * Indexed loops: this also runs on the audio thread when a setlist moves on.
 */
export function loadSong(core: CoreExports, song: SongSections): void {
  const g = song.grid;
  core.pattern(
    value(g, 0), value(g, 1), value(g, 2), value(g, 3), value(g, 4), value(g, 5),
    value(g, 6), value(g, 7), value(g, 8), value(g, 9), value(g, 10),
  );
  for (let r = 0; r < song.rows.length; r += 1) {
    const row = song.rows[r] as number[];
    core.track(value(row, 0), value(row, 1), value(row, 2), value(row, 3), value(row, 4));
  }
  for (let j = 0; j < song.map.length; j += 1) {
    const row = song.map[j] as number[];
    core.schedule(value(row, 0), value(row, 1), value(row, 2), value(row, 3), value(row, 4), value(row, 5));
  }
  const a = song.arm;
  core.arm(value(a, 0), value(a, 1), value(a, 2), value(a, 3), value(a, 4));
}

/** Instantiates the module; it has no imports. */
export function instantiateCore(module: WebAssembly.Module): CoreExports {
  return new WebAssembly.Instance(module, {}).exports as unknown as CoreExports;
}

/** Slots 0–49 of the click bank at `rate`, by the engine's own synthesis. */
export function synthesiseBank(core: CoreExports, rate: number): Float32Array {
  core.synthesise(rate);
  return new Float32Array(core.memory.buffer, core.bank(), builtInSlots * slotSamples).slice();
}
