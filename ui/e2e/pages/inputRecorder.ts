// What the microphone delivered, on the context's clock and independent of the onset picker: a
// worklet beside or before the processor posts every input quantum with its first frame (passing it
// on unchanged), and the start of each sound is its first sample of at least 1 % of the record's
// peak after 0.1 s below that or, over the tail of the sound before, the first sample twice the
// loudest of the 5 ms before it where the next millisecond rises to ten times that.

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
const beforeSeconds = 0.005;
const aheadSeconds = 0.001;
const rise = 10;

/** Context times (seconds) of the first sample of every sound in the record. */
export function soundStarts(quanta: readonly Quantum[], rate: number): number[] {
  const frames = quanta.flatMap(({ frame, samples }) => samples.map((_, i) => frame + i));
  const sizes = quanta.flatMap(({ samples }) => samples.map(Math.abs));
  const loudest = (from: number, to: number) => {
    let most = 0;
    for (let i = Math.max(0, from); i < Math.min(to, sizes.length); i += 1) most = Math.max(most, sizes[i] as number);
    return most;
  };
  const level = loudest(0, sizes.length) * startShare;
  const before = Math.round(beforeSeconds * rate);
  const ahead = Math.round(aheadSeconds * rate);
  const starts: number[] = [];
  let lastLoud = -Infinity;
  let lastStart = -Infinity;
  sizes.forEach((size, i) => {
    if (level === 0 || size < level) return;
    const at = frames[i] as number;
    const quiet = at - lastLoud > quietSeconds * rate;
    lastLoud = at;
    if (!quiet && at - lastStart <= before) return;
    // Over the tail of the sound before: the first sample of a rise to ten times its loudest.
    const tail = loudest(i - before, i);
    if (quiet || (size > 2 * tail && loudest(i, i + ahead) > rise * tail)) {
      starts.push(at / rate);
      lastStart = at;
    }
  });
  return starts;
}

export interface RecordedInput {
  /** Records what `source` delivers from now on. */
  listen(source: AudioNode): void;
  soundStarts(): number[];
  /**
   * First frames of the quanta of the latest source that repeated the quantum before them sample
   * for sample (steady ones aside): the copies a capture path that ran dry hands over.
   */
  copies(): number[];
}

function copied(quantum: Quantum, last: Quantum | undefined): boolean {
  const { samples } = quantum;
  return (
    last !== undefined &&
    samples.length === last.samples.length &&
    samples.some((sample) => sample !== samples[0]) &&
    samples.every((sample, i) => sample === last.samples[i])
  );
}

export function inputRecorder(context: AudioContext): RecordedInput {
  const quanta: Quantum[] = [];
  let copies: number[] = [];
  const loaded = context.audioWorklet.addModule(URL.createObjectURL(new Blob([recorderSource], { type: "text/javascript" })));
  return {
    listen(source) {
      void loaded.then(() => {
        const node = new AudioWorkletNode(context, "input-recorder");
        const own: number[] = [];
        copies = own;
        let last: Quantum | undefined;
        node.port.onmessage = (event: MessageEvent<Quantum>) => {
          quanta.push(event.data);
          if (copied(event.data, last)) own.push(event.data.frame);
          last = event.data;
        };
        source.connect(node);
        // A silent path to the output keeps the graph pulling the recorder.
        node.connect(new GainNode(context, { gain: 0 })).connect(context.destination);
      });
    },
    soundStarts: () => soundStarts(quanta, context.sampleRate),
    copies: () => [...copies],
  };
}
