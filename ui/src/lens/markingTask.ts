// Runs one reading in a worker with the picture moved to it, and gives up after 8 seconds.
import type { MarkingRequest } from "./markingWorker";
import type { MarkingInput, Reading } from "./markingTypes";

export const readingTimeLimit = 8000;

export type MarkingOutcome = { readonly reading: Reading } | { readonly failure: "timeout" | "worker" | "unreadable" };

export interface MarkingTask {
  readonly outcome: Promise<MarkingOutcome>;
  /** Ends the worker; an unsettled outcome never settles. */
  stop(): void;
}

export function startMarkingTask(module: WebAssembly.Module, input: MarkingInput, timeLimit = readingTimeLimit): MarkingTask {
  const worker = new Worker(new URL("./markingWorker.ts", import.meta.url), { type: "module" });
  let timer: ReturnType<typeof setTimeout> | undefined;
  const stop = (): void => {
    clearTimeout(timer);
    worker.terminate();
  };
  const outcome = new Promise<MarkingOutcome>((resolve) => {
    timer = setTimeout(() => {
      stop();
      resolve({ failure: "timeout" });
    }, timeLimit);
    worker.onmessage = (event: MessageEvent<unknown>) => {
      stop();
      const result = event.data as { readonly error?: true } & Partial<Reading>;
      if (result.error) return resolve({ failure: "worker" });
      const reading: Reading = { bpm: result.bpm ?? null, meter: result.meter ?? null };
      resolve(reading.bpm === null && reading.meter === null ? { failure: "unreadable" } : { reading });
    };
    worker.onerror = () => {
      stop();
      resolve({ failure: "worker" });
    };
  });
  const request: MarkingRequest = { module, ...input };
  worker.postMessage(request, [input.data.buffer]);
  return { outcome, stop };
}
