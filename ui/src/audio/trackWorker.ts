// The track worker: one analysis or one stretch over channels moved to it, one answer, with a
// fresh instance of the core module.
import type { CoreExports } from "./engineExports";
import { analyseTrack, stretchTrack, type TrackAnalysis } from "./trackCore";

export interface TrackRequest {
  readonly module: WebAssembly.Module;
  readonly channels: readonly Float32Array[];
  readonly hz: number;
  /** 0 asks for the analysis of channel 0; otherwise the stretch to this many samples. */
  readonly frames: number;
}

export type TrackAnswer = TrackAnalysis | { readonly channels: Float32Array[] } | { readonly error: true };

self.onmessage = (event: MessageEvent<TrackRequest>) => {
  const { module, channels, hz, frames } = event.data;
  try {
    const core = new WebAssembly.Instance(module, {}).exports as unknown as CoreExports;
    if (frames === 0) {
      self.postMessage(analyseTrack(core, channels[0] ?? new Float32Array(0), hz) satisfies TrackAnswer);
      return;
    }
    const stretched = stretchTrack(core, channels, hz, frames);
    self.postMessage({ channels: stretched } satisfies TrackAnswer, { transfer: stretched.map((channel) => channel.buffer) });
  } catch (error) {
    console.warn("track", error instanceof Error ? error.message : error);
    self.postMessage({ error: true } satisfies TrackAnswer);
  }
};
