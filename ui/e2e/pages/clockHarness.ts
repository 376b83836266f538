// Renders the "veltano-clock" processor in an OfflineAudioContext and hands back its outputs and
// messages: channel 0 the click (through a gain node, as the interface plays it), 1–2 the backing track.
import { createClock } from "../../src/audio/clockNode";
import { loadEngine } from "../../src/audio/engineLoader";
import type { ClockMessage } from "../../src/audio/messages";
import { handshakeSource, taken } from "../workletHandshake";

export interface ClockPlan {
  readonly frames: number;
  readonly gain: number;
  readonly start: ClockMessage;
  /** A repeating ramp as the backing track: `length` samples per channel, cycles of `cycle` frames. */
  readonly backing?: { readonly length: number; readonly cycle: number; readonly repeat: boolean };
  /** Messages posted with the context suspended at `seconds`. */
  readonly later?: readonly { readonly seconds: number; readonly message: ClockMessage }[];
}

export interface ClockResult {
  readonly channels: string[];
  readonly messages: number[][];
}

const rate = 48000;

export function ramp(length: number, sign: number): Float32Array {
  return Float32Array.from({ length }, (_, i) => (sign * (i + 1)) / 1024);
}

function base64(samples: Float32Array): string {
  const bytes = new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength);
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

const handshake = URL.createObjectURL(new Blob([handshakeSource], { type: "text/javascript" }));

async function prepare(plan: ClockPlan) {
  const context = new OfflineAudioContext({ numberOfChannels: 3, length: plan.frames, sampleRate: rate });
  await context.audioWorklet.addModule(handshake);
  const node = await createClock(context, await loadEngine());
  const gain = new GainNode(context, { gain: plan.gain });
  const split = new ChannelSplitterNode(context, { numberOfOutputs: 2 });
  const merge = new ChannelMergerNode(context, { numberOfInputs: 3 });
  node.connect(gain, 0).connect(merge, 0, 0);
  node.connect(split, 1);
  split.connect(merge, 0, 1);
  split.connect(merge, 1, 2);
  merge.connect(context.destination);
  context.destination.channelInterpretation = "discrete";

  const messages: number[][] = [];
  const answers: (() => void)[] = [];
  node.port.onmessage = (event: MessageEvent<Float64Array | string>) => {
    if (event.data === taken) answers.shift()?.();
    else if (typeof event.data !== "string") messages.push(Array.from(event.data));
  };
  // A message the processor has handled: everything it posted before comes first on the port.
  const handled = (message: ClockMessage) => {
    const answered = new Promise<void>((resolve) => answers.push(resolve));
    node.port.postMessage(message);
    return answered;
  };
  // Each message goes in while rendering is held; rendering goes on once the processor took it.
  const post = async (message: ClockMessage) => {
    await handled(message);
    await context.resume();
  };
  const backing = plan.backing && {
    channels: [ramp(plan.backing.length, 1), ramp(plan.backing.length, -1)],
    frames: plan.backing.cycle,
    repeat: plan.backing.repeat,
  };
  void context.suspend(0).then(() => post({ ...plan.start, ...(backing ? { backing } : {}) }));
  for (const { seconds, message } of plan.later ?? []) void context.suspend(seconds).then(() => post(message));
  return { context, messages, handled };
}

async function render(plan: ClockPlan): Promise<ClockResult> {
  const { context, messages, handled } = await prepare(plan);
  const rendered = await context.startRendering();
  // Messages cross threads after the last quantum: an empty message, once handled, comes after them all.
  await handled({});
  return { channels: [0, 1, 2].map((c) => base64(rendered.getChannelData(c))), messages };
}

/** Milliseconds that rendering the plan took, the waits for its messages excluded. */
async function timeClock(plan: ClockPlan): Promise<number> {
  const { context } = await prepare(plan);
  let held = 0;
  const began = performance.now();
  context.addEventListener("statechange", () => {
    if (context.state === "suspended") held -= performance.now();
    else if (held < 0) held += performance.now();
  });
  await context.startRendering();
  return performance.now() - began - held;
}

declare global {
  interface Window {
    renderClock: typeof render;
    timeClock: typeof timeClock;
  }
}
window.renderClock = render;
window.timeClock = timeClock;
