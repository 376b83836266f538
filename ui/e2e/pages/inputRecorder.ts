// What the microphone delivered, on the context's clock and independent of the onset picker: a
// worklet beside or before the processor posts every input quantum with its first frame (passing it
// on unchanged), and the start of each sound is its first sample of at least 1 % of the record's
// peak after 0.1 s below that.

/** Source of the "input-recorder" worklet processor. */
export const recorderSource = `registerProcessor("input-recorder", class extends AudioWorkletProcessor {
  process(inputs, outputs) {
    const channels = inputs[0] || [];
    if (channels[0]) this.port.postMessage({ frame: currentFrame, samples: Array.from(channels[0]) });
    channels.forEach((channel, c) => outputs[0][c] && outputs[0][c].set(channel));
    return true;
  }
});`;

export interface Quantum {
  readonly frame: number;
  readonly samples: readonly number[];
}

const startShare = 0.01;
const quietSeconds = 0.1;

/** Context times (seconds) of the first sample of every sound in the record. */
export function soundStarts(quanta: readonly Quantum[], rate: number): number[] {
  let peak = 0;
  for (const { samples } of quanta) for (const x of samples) peak = Math.max(peak, Math.abs(x));
  const level = peak * startShare;
  const starts: number[] = [];
  let lastLoud = -Infinity;
  for (const { frame, samples } of quanta) {
    samples.forEach((x, i) => {
      if (peak === 0 || Math.abs(x) < level) return;
      if (frame + i - lastLoud > quietSeconds * rate) starts.push((frame + i) / rate);
      lastLoud = frame + i;
    });
  }
  return starts;
}

export interface RecordedInput {
  /** Records what `source` delivers from now on. */
  listen(source: AudioNode): void;
  soundStarts(): number[];
}

export function inputRecorder(context: AudioContext): RecordedInput {
  const quanta: Quantum[] = [];
  const loaded = context.audioWorklet.addModule(URL.createObjectURL(new Blob([recorderSource], { type: "text/javascript" })));
  return {
    listen(source) {
      void loaded.then(() => {
        const node = new AudioWorkletNode(context, "input-recorder");
        node.port.onmessage = (event: MessageEvent<Quantum>) => quanta.push(event.data);
        source.connect(node);
        // A silent path to the output keeps the graph pulling the recorder.
        node.connect(new GainNode(context, { gain: 0 })).connect(context.destination);
      });
    },
    soundStarts: () => soundStarts(quanta, context.sampleRate),
  };
}
