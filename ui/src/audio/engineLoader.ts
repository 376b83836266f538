// The engine module "/core.wasm", fetched once per page; a failed fetch is tried again next time.
import { instantiateCore, synthesiseBank } from "./engineExports";

export interface EngineModule {
  /** The module's bytes, handed to every audio-thread processor. */
  readonly bytes: ArrayBuffer;
  readonly module: WebAssembly.Module;
}

export const engineUnavailable = "audio engine unavailable";

let pending: Promise<EngineModule> | null = null;

async function fetchEngine(url: string): Promise<EngineModule> {
  try {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status}`);
    const bytes = await response.arrayBuffer();
    return { bytes, module: await WebAssembly.compile(bytes) };
  } catch (error) {
    console.error(engineUnavailable, error);
    throw new Error(engineUnavailable);
  }
}

/** The engine module, or the error "audio engine unavailable". */
export function loadEngine(url = "/core.wasm"): Promise<EngineModule> {
  if (!pending) {
    pending = fetchEngine(url);
    pending.catch(() => {
      pending = null;
    });
  }
  return pending;
}

/** Slots 0–49 of the click bank at `rate`, synthesised on this thread with the engine's own code. */
export function bankAt(engine: EngineModule, rate: number): Float32Array {
  return synthesiseBank(instantiateCore(engine.module), rate);
}
