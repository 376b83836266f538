// The web engine module's exports (core.wasm), shared by the audio thread and the interface thread.

export interface CoreExports {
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
}

export const slotSamples = 8192;
export const builtInSlots = 50;
export const ownClickSlot = 50;
export const bankSlots = 51;
export const outputFrames = 2048;

/** Instantiates the module; it has no imports. */
export function instantiateCore(module: WebAssembly.Module): CoreExports {
  return new WebAssembly.Instance(module, {}).exports as unknown as CoreExports;
}

/** Slots 0–49 of the click bank at `rate`, by the engine's own synthesis. */
export function synthesiseBank(core: CoreExports, rate: number): Float32Array {
  core.synthesise(rate);
  return new Float32Array(core.memory.buffer, core.bank(), builtInSlots * slotSamples).slice();
}
