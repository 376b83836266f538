// The built interface serves the engine module and the audio-thread script at its root.
import { expect, test } from "vitest";
import { packSong } from "../src/model/packet";
import { defaultPattern } from "../src/model/pattern";
import { fileSession } from "./session";
import { handshakeSource, taken } from "./workletHandshake";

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
  const output = await page.evaluate(async ({ start, handshake, taken }) => {
    const bytes = await (await fetch("/core.wasm")).arrayBuffer();
    const core = (await WebAssembly.instantiate(bytes)).instance.exports as {
      memory: WebAssembly.Memory;
      synthesise(rate: number): void;
      bank(): number;
    };
    core.synthesise(48000);
    const samples = new Float32Array(core.memory.buffer, core.bank(), 50 * 8192).slice();
    const context = new OfflineAudioContext({ numberOfChannels: 1, length: 48000, sampleRate: 48000 });
    await context.audioWorklet.addModule(URL.createObjectURL(new Blob([handshake], { type: "text/javascript" })));
    await context.audioWorklet.addModule("/worklet.js");
    const node = new AudioWorkletNode(context, "veltano-clock", {
      numberOfInputs: 1,
      numberOfOutputs: 2,
      outputChannelCount: [1, 2],
      processorOptions: { bytes, samples },
    });
    node.connect(context.destination, 0);
    const messages: number[][] = (window.builtMessages = []);
    let answer = () => {};
    node.port.onmessage = (event: MessageEvent<Float64Array | string>) => {
      if (event.data === taken) answer();
      else if (typeof event.data !== "string") messages.push(Array.from(event.data));
    };
    // Rendering goes on once the processor has taken the start.
    void context.suspend(0).then(async () => {
      const answered = new Promise<void>((resolve) => (answer = resolve));
      node.port.postMessage(start);
      await answered;
      await context.resume();
    });
    const rendered = await context.startRendering();
    return { sounding: rendered.getChannelData(0).some((sample) => sample !== 0) };
  }, { start: { ...song, run: 1, start: 0 }, handshake: handshakeSource, taken });
  expect(output.sounding).toBe(true);
  // The steps of one second at 120 bpm, posted from the audio thread as it rendered them.
  await expect.poll(() => page.evaluate(() => window.builtMessages.length)).toBeGreaterThanOrEqual(2);
  expect(await page.evaluate(() => window.builtMessages)).toEqual([
    [1, 0, 0, 0, 0.5, 120, 1],
    [1, 0.5, 0, 1, 0.5, 120, 1],
  ]);
});
