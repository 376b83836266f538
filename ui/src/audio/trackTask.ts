// Runs one backing-track operation in a worker of its own: the channels are moved to it, not
// copied, and it is ended when it answers, fails or the caller gives up.
import type { TrackAnalysis } from "./trackCore";
import type { TrackAnswer, TrackRequest } from "./trackWorker";

/** Any failure of the worker, or an abort. */
export const trackFailure = "track";

function run(request: TrackRequest, signal: AbortSignal | undefined): Promise<TrackAnswer> {
  return new Promise((resolve, reject) => {
    const fail = () => reject(new Error(trackFailure));
    if (signal?.aborted) return fail();
    const worker = new Worker(new URL("./trackWorker.ts", import.meta.url), { type: "module" });
    const end = () => {
      worker.terminate();
      signal?.removeEventListener("abort", aborted);
    };
    const aborted = () => {
      end();
      fail();
    };
    signal?.addEventListener("abort", aborted, { once: true });
    worker.onmessage = (event: MessageEvent<TrackAnswer>) => {
      end();
      if ("error" in event.data) fail();
      else resolve(event.data);
    };
    worker.onerror = worker.onmessageerror = () => {
      end();
      fail();
    };
    const buffers = [...new Set(request.channels.map((channel) => channel.buffer))];
    worker.postMessage(request, buffers);
  });
}

/** Tempo, first beat and waveform of `channel` (moved to the worker). */
export async function analyseInWorker(module: WebAssembly.Module, channel: Float32Array, hz: number, signal?: AbortSignal): Promise<TrackAnalysis> {
  const answer = await run({ module, channels: [channel], hz, frames: 0 }, signal);
  if (!("peaks" in answer)) throw new Error(trackFailure);
  return answer;
}

/** The channels (moved to the worker) stretched to `frames` samples each and faded at both ends. */
export async function stretchInWorker(
  module: WebAssembly.Module,
  channels: readonly Float32Array[],
  hz: number,
  frames: number,
  signal?: AbortSignal,
): Promise<Float32Array[]> {
  const answer = await run({ module, channels, hz, frames }, signal);
  if (!("channels" in answer)) throw new Error(trackFailure);
  return answer.channels;
}
