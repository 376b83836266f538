// The audio-thread processor "veltano-clock": the engine module on the web view's audio rendering
// thread. Served as /worklet.js; all of its logic is in ClockProcessor.
import { ClockProcessor } from "./clockProcessor";
import { instantiateCore } from "../engineExports";
import type { ClockMessage, ClockOptions } from "../messages";

// The AudioWorkletGlobalScope, which the DOM library does not describe.
declare global {
  const sampleRate: number;
  const currentFrame: number;
  class AudioWorkletProcessor {
    readonly port: MessagePort;
    constructor(options?: AudioWorkletNodeOptions);
  }
  function registerProcessor(
    name: string,
    processor: new (options: AudioWorkletNodeOptions) => AudioWorkletProcessor,
  ): void;
}

class Clock extends AudioWorkletProcessor {
  private readonly clock: ClockProcessor;

  constructor(options: AudioWorkletNodeOptions) {
    super(options);
    const { bytes, samples } = options.processorOptions as ClockOptions;
    const core = instantiateCore(new WebAssembly.Module(bytes));
    this.clock = new ClockProcessor(core, sampleRate, samples, (message) => this.port.postMessage(message));
    this.port.onmessage = (event: MessageEvent<ClockMessage>) => this.clock.handle(event.data);
  }

  // audio thread
  process(inputs: Float32Array[][], outputs: Float32Array[][]): boolean {
    const click = outputs[0]?.[0];
    if (click) this.clock.process(currentFrame, click, outputs[1], inputs[0]?.[0]);
    return true;
  }
}

registerProcessor("veltano-clock", Clock);
