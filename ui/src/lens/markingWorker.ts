// The reading worker: one picture, one fresh instance of the core module, one answer.
import { readMarking, type MarkingExports } from "./readMarking";
import type { MarkingInput, MarkingResult } from "./markingTypes";

export interface MarkingRequest extends MarkingInput {
  readonly module: WebAssembly.Module;
}

self.onmessage = (event: MessageEvent<MarkingRequest>) => {
  let result: MarkingResult;
  try {
    const { module, ...input } = event.data;
    const core = new WebAssembly.Instance(module, {}).exports as unknown as MarkingExports;
    result = readMarking(core, input);
  } catch (error) {
    console.error("photo", error);
    result = { error: true };
  }
  self.postMessage(result);
};
