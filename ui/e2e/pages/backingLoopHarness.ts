// A backing track looped by the real audio-thread processor in an offline context beside the click
// of its bar: where each cycle of the track begins and where each bar's click begins.
import { loadEngine } from "../../src/audio/engineLoader";
import { instantiateCore, synthesiseBank } from "../../src/audio/engineExports";
import { packSong } from "../../src/model/packet";
import { accentSteps, defaultPattern, validatePattern } from "../../src/model/pattern";
import { handshakeSource, taken } from "../workletHandshake";

/** Renders `seconds` of a `meter`-beat bar at `bpm` with a one-bar track that holds a single impulse at its start. */
async function loop(seconds: number, rate: number, bpm: number, meter: number) {
  const engine = await loadEngine();
  const base = defaultPattern();
  const pattern = validatePattern({ ...base, bpm, groups: [meter], tracks: [{ ...base.tracks[0], steps: accentSteps([meter]), sound: 0 }] });
  const frames = ((meter * 60) / bpm) * rate;
  const channel = new Float32Array(Math.round(frames));
  channel[0] = 1;
  const length = Math.round(seconds * rate);
  const context = new OfflineAudioContext({ numberOfChannels: 2, length, sampleRate: rate });
  await context.audioWorklet.addModule(URL.createObjectURL(new Blob([handshakeSource], { type: "text/javascript" })));
  await context.audioWorklet.addModule("/worklet.js");
  const node = new AudioWorkletNode(context, "veltano-clock", {
    numberOfInputs: 1,
    numberOfOutputs: 2,
    outputChannelCount: [1, 2],
    processorOptions: { bytes: engine.bytes, samples: synthesiseBank(instantiateCore(engine.module), rate) },
  });
  const merger = new ChannelMergerNode(context, { numberOfInputs: 2 });
  node.connect(merger, 0, 0);
  node.connect(merger, 1, 1);
  merger.connect(context.destination);
  let answer = () => {};
  node.port.onmessage = (event: MessageEvent<unknown>) => {
    if (event.data === taken) answer();
  };
  void context.suspend(0).then(async () => {
    const answered = new Promise<void>((resolve) => (answer = resolve));
    node.port.postMessage({ ...packSong(pattern), run: 1, start: 0, backing: { channels: [channel], frames, repeat: true } }, [channel.buffer]);
    await answered;
    await context.resume();
  });
  const rendered = await context.startRendering();
  const click = rendered.getChannelData(0);
  const music = rendered.getChannelData(1);
  const cycles: number[] = [];
  for (let i = 0; i < music.length; i += 1) if (music[i] !== 0) cycles.push(i);
  // A beat's click begins at the first sound after a stretch of silence; every meter-th is a bar's.
  const beats: number[] = [];
  let quiet = Infinity;
  for (let i = 0; i < click.length; i += 1) {
    if (click[i] === 0) quiet += 1;
    else {
      if (quiet > 200) beats.push(i);
      quiet = 0;
    }
  }
  return { frames, cycles, bars: beats.filter((_, index) => index % meter === 0) };
}

const harness = { loop };

declare global {
  interface Window {
    backing: typeof harness;
  }
}
window.backing = harness;
