// The tuner's pitch estimate in core.wasm, on the interface thread: a microphone frame is copied
// into the module's frame buffer and read there.
import { pitchFrameSamples, type CoreExports } from "./engineExports";

/** The pitch in Hz of `frame` (its first 4096 samples) at `rate`, 0 for none. */
export function detectPitch(core: CoreExports, frame: Float32Array, rate: number): number {
  const n = Math.min(frame.length, pitchFrameSamples);
  new Float32Array(core.memory.buffer, core.pitch_input(), n).set(frame.subarray(0, n));
  return core.pitch_detect(n, rate);
}
