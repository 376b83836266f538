// The track worker driven from a page: what it answers, and whether the arrays sent were moved.
import { loadEngine } from "../../src/audio/engineLoader";
import { analyseInWorker, stretchInWorker } from "../../src/audio/trackTask";

const failure = (error: unknown) => ({ failed: error instanceof Error ? error.message : String(error) });

const harness = {
  async analyse(samples: number[], hz: number) {
    const channel = Float32Array.from(samples);
    try {
      const analysis = await analyseInWorker((await loadEngine()).module, channel, hz);
      return { analysis, moved: channel.byteLength === 0 };
    } catch (error) {
      return failure(error);
    }
  },
  async stretch(channels: number[][], hz: number, frames: number) {
    const sent = channels.map((channel) => Float32Array.from(channel));
    try {
      const stretched = await stretchInWorker((await loadEngine()).module, sent, hz, frames);
      return { channels: stretched.map((channel) => Array.from(channel)), moved: sent.every((channel) => channel.byteLength === 0) };
    } catch (error) {
      return failure(error);
    }
  },
  /** A long stretch given up at once: how it ends. */
  async abandon(seconds: number, hz: number) {
    const module = (await loadEngine()).module;
    const channel = new Float32Array(seconds * hz).map((_, i) => Math.sin(i / 7));
    const controller = new AbortController();
    const work = stretchInWorker(module, [channel], hz, Math.round(channel.length * 1.9), controller.signal);
    controller.abort();
    try {
      await work;
      return { failed: null };
    } catch (error) {
      return failure(error);
    }
  },
};

declare global {
  interface Window {
    track: typeof harness;
  }
}
window.track = harness;
