// A pattern file carrying an own click, read into the page's real score database, and the pattern
// played from there by the real audio-thread processor in an offline context, its clip loaded by
// the application's own-click service.
import { loadEngine } from "../../src/audio/engineLoader";
import { synthesiseBank, instantiateCore } from "../../src/audio/engineExports";
import { ownClickService } from "../../src/files/ownClicks";
import { readPatternFile } from "../../src/files/patternFile";
import { packSong } from "../../src/model/packet";
import type { Pattern } from "../../src/model/pattern";
import { handshakeSource, taken } from "../workletHandshake";

const ownClick = ownClickService(async () => (await loadEngine()).module);

/** Renders one second of the pattern at `rate`; `withClip` false leaves slot 50 empty. */
async function render(pattern: Pattern, rate: number, withClip: boolean): Promise<{ click: number[]; clip: number[] | null }> {
  const engine = await loadEngine();
  const clip = withClip && pattern.sampleKey ? await ownClick(pattern.sampleKey, rate) : null;
  const context = new OfflineAudioContext({ numberOfChannels: 1, length: rate, sampleRate: rate });
  await context.audioWorklet.addModule(URL.createObjectURL(new Blob([handshakeSource], { type: "text/javascript" })));
  await context.audioWorklet.addModule("/worklet.js");
  const node = new AudioWorkletNode(context, "veltano-clock", {
    numberOfInputs: 1,
    numberOfOutputs: 2,
    outputChannelCount: [1, 2],
    processorOptions: { bytes: engine.bytes, samples: synthesiseBank(instantiateCore(engine.module), rate) },
  });
  node.connect(context.destination, 0);
  let answer = () => {};
  node.port.onmessage = (event: MessageEvent<unknown>) => {
    if (event.data === taken) answer();
  };
  void context.suspend(0).then(async () => {
    const answered = new Promise<void>((resolve) => (answer = resolve));
    node.port.postMessage({ ...packSong(pattern), run: 1, start: 0, clip: clip ?? undefined });
    await answered;
    await context.resume();
  });
  const rendered = await context.startRendering();
  return { click: Array.from(rendered.getChannelData(0)), clip: clip && Array.from(clip) };
}

const harness = {
  restore: (text: string) => readPatternFile(text),
  render,
};

declare global {
  interface Window {
    ownClick: typeof harness;
  }
}
window.ownClick = harness;
