// Creates the "veltano-clock" processor in an audio context: input 0 the microphone, output 0 the
// mono click, output 1 the stereo backing track.
import { bankAt, type EngineModule } from "./engineLoader";
import type { ClockOptions } from "./messages";

export const clockProcessor = "veltano-clock";
export const workletUrl = "/worklet.js";

export async function createClock(context: BaseAudioContext, engine: EngineModule): Promise<AudioWorkletNode> {
  await context.audioWorklet.addModule(workletUrl);
  const processorOptions: ClockOptions = { bytes: engine.bytes, samples: bankAt(engine, context.sampleRate) };
  return new AudioWorkletNode(context, clockProcessor, {
    numberOfInputs: 1,
    numberOfOutputs: 2,
    outputChannelCount: [1, 2],
    processorOptions,
  });
}
