// The built interface serves the engine module and the audio-thread script at its root.
import { expect, test } from "vitest";
import { packSong } from "../src/model/packet";
import { defaultPattern } from "../src/model/pattern";
import { fileSession } from "./session";

const session = fileSession("built");

declare global {
  interface Window {
    builtMessages: number[][];
  }
}

test("dist/core.wasm and dist/worklet.js play the default pattern offline", async () => {
  const page = await session.context.newPage();
  await page.goto(session.baseUrl);
  const song = packSong(defaultPattern());
  const output = await page.evaluate(async (start) => {
    const bytes = await (await fetch("/core.wasm")).arrayBuffer();
    const core = (await WebAssembly.instantiate(bytes)).instance.exports as {
      memory: WebAssembly.Memory;
      synthesise(rate: number): void;
      bank(): number;
    };
    core.synthesise(48000);
    const samples = new Float32Array(core.memory.buffer, core.bank(), 50 * 8192).slice();
    const context = new OfflineAudioContext({ numberOfChannels: 1, length: 48000, sampleRate: 48000 });
    await context.audioWorklet.addModule("/worklet.js");
    const node = new AudioWorkletNode(context, "veltano-clock", {
      numberOfInputs: 1,
      numberOfOutputs: 2,
      outputChannelCount: [1, 2],
      processorOptions: { bytes, samples },
    });
    node.connect(context.destination, 0);
    const messages: number[][] = (window.builtMessages = []);
    node.port.onmessage = (event: MessageEvent<Float64Array>) => messages.push(Array.from(event.data));
    void context.suspend(0).then(async () => {
      node.port.postMessage(start);
      await new Promise((resolve) => setTimeout(resolve, 50));
      await context.resume();
    });
    const rendered = await context.startRendering();
    return { sounding: rendered.getChannelData(0).some((sample) => sample !== 0) };
  }, { ...song, run: 1, start: 0 });
  expect(output.sounding).toBe(true);
  // The steps of one second at 120 bpm, posted from the audio thread as it rendered them.
  await expect.poll(() => page.evaluate(() => window.builtMessages.length)).toBeGreaterThanOrEqual(2);
  expect(await page.evaluate(() => window.builtMessages)).toEqual([
    [1, 0, 0, 0, 0.5, 120, 1],
    [1, 0.5, 0, 1, 0.5, 120, 1],
  ]);
});
