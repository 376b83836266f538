// The backing track's analysis and stretch in core.wasm, for the track worker: the channels are
// copied into a room of the module's memory, worked on there and copied out.

/** The module exports the track work needs. */
export interface TrackExports {
  readonly memory: WebAssembly.Memory;
  /** Room for `channels` × `length` samples and a stretch to `frames`; the input's address, 0 if refused. */
  track_room(channels: number, length: number, frames: number, hz: number): number;
  /** 0 with the result at `track_result`, 1 for "audio", 2 for "silence". */
  track_analyse(hz: number): number;
  /** bpm (NaN for none), first, confidence and the 240 peaks, as f64. */
  track_result(): number;
  /** Stretches the room's channels to its frames and fades both ends: 1, or 0 for "length". */
  track_stretch(hz: number): number;
  track_output(): number;
}

export const trackPeaks = 240;

export interface TrackAnalysis {
  readonly peaks: readonly number[];
  /** Null when no tempo was found; first and confidence are then 0. */
  readonly bpm: number | null;
  readonly first: number;
  readonly confidence: number;
}

function room(core: TrackExports, channels: readonly Float32Array[], frames: number, hz: number, failure: string): number {
  const length = channels[0]?.length ?? 0;
  const address = core.track_room(channels.length, length, frames, hz) >>> 0;
  if (address === 0) throw new Error(failure);
  channels.forEach((channel, c) => new Float32Array(core.memory.buffer, address + 4 * c * length, length).set(channel));
  return address;
}

/** Tempo, first beat and waveform of `x` at `hz`; throws "audio" or "silence". */
export function analyseTrack(core: TrackExports, x: Float32Array, hz: number): TrackAnalysis {
  if (x.length === 0) throw new Error("audio");
  room(core, [x], 0, hz, "audio");
  const status = core.track_analyse(hz);
  if (status !== 0) throw new Error(status === 2 ? "silence" : "audio");
  const values = new Float64Array(core.memory.buffer, core.track_result() >>> 0, 3 + trackPeaks);
  const bpm = values[0] as number;
  return {
    bpm: Number.isNaN(bpm) ? null : bpm,
    first: values[1] as number,
    confidence: values[2] as number,
    peaks: Array.from(values.subarray(3)),
  };
}

/** The channels stretched to `frames` samples each, pitch kept, faded at both ends; throws "length". */
export function stretchTrack(core: TrackExports, channels: readonly Float32Array[], hz: number, frames: number): Float32Array[] {
  if (channels.length < 1 || channels.length > 2 || !Number.isInteger(frames) || frames < 1) throw new Error("length");
  room(core, channels, frames, hz, "length");
  if (core.track_stretch(hz) !== 1) throw new Error("length");
  const output = core.track_output() >>> 0;
  return channels.map((_, c) => new Float32Array(core.memory.buffer, output + 4 * c * frames, frames).slice());
}
