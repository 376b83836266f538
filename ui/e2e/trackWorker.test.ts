// The track worker in real Chromium: its analysis and stretch are core.wasm's to the sample (the
// same module run in Node), the channels sent are moved rather than copied, and failures and an
// abort end as "track".
import { expect, test } from "vitest";
import { analyseTrack, stretchTrack } from "../src/audio/trackCore";
import { newCore } from "../tests/audio/nodeCore";
import { fileSession } from "./session";

const session = fileSession("sources");

/** A kick every beat at `bpm` from `first` s, with a quieter tone under it, at `hz`. */
function beats(seconds: number, hz: number, bpm: number, first: number, pitch: number): Float32Array {
  const x = new Float32Array(Math.round(seconds * hz));
  const beat = 60 / bpm;
  for (let i = 0; i < x.length; i += 1) {
    const t = i / hz;
    const since = t < first ? -1 : (t - first) % beat;
    const kick = since >= 0 ? Math.exp(-since * 40) * Math.sin(2 * Math.PI * 70 * since) : 0;
    x[i] = 0.7 * kick + 0.1 * Math.sin(2 * Math.PI * pitch * t);
  }
  return x;
}

async function page() {
  const opened = await session.context.newPage();
  opened.on("pageerror", (error) => console.error(error));
  await opened.goto(`${session.baseUrl}e2e/pages/track.html`);
  await opened.waitForFunction(() => "track" in window);
  return opened;
}

test("the worker's analysis is core.wasm's, with the channel moved to it", async () => {
  const opened = await page();
  const hz = 16000;
  const x = beats(12, hz, 112, 0.31, 330);
  const answer = await opened.evaluate(({ samples, hz }) => window.track.analyse(samples, hz), { samples: Array.from(x), hz });
  if (!("analysis" in answer)) throw new Error(`analysis failed: ${answer.failed}`);
  const expected = analyseTrack(newCore(), x, hz);
  expect(answer.analysis).toEqual(expected);
  expect(expected.bpm).toBe(112);
  expect(answer.moved).toBe(true);
  await opened.close();
});

test("the worker's stretch is core.wasm's for both channels, with them moved to it", async () => {
  const opened = await page();
  const hz = 16000;
  const channels = [beats(1.5, hz, 120, 0, 440), beats(1.5, hz, 120, 0.25, 550)];
  for (const frames of [Math.round(channels[0]!.length * 1.25), Math.round(channels[0]!.length * 0.8)]) {
    const answer = await opened.evaluate(({ channels, hz, frames }) => window.track.stretch(channels, hz, frames), {
      channels: channels.map((channel) => Array.from(channel)),
      hz,
      frames,
    });
    if (!("channels" in answer)) throw new Error(`stretch failed: ${answer.failed}`);
    const expected = stretchTrack(newCore(), channels, hz, frames).map((channel) => Array.from(channel));
    expect(answer.channels.map((channel) => channel.length)).toEqual([frames, frames]);
    expect(answer.channels).toEqual(expected);
    expect(answer.moved).toBe(true);
  }
  await opened.close();
});

test("a refused stretch, a silent track and an abort all end as track", async () => {
  const opened = await page();
  const hz = 16000;
  const x = Array.from(beats(1, hz, 120, 0, 440));
  // Three times the length is beyond what the stretch takes.
  expect(await opened.evaluate(({ x, hz }) => window.track.stretch([x], hz, x.length * 3), { x, hz })).toMatchObject({ failed: "track" });
  expect(await opened.evaluate(({ n, hz }) => window.track.analyse(new Array(n).fill(0), hz), { n: x.length, hz })).toMatchObject({ failed: "track" });
  const abandoned = await opened.evaluate(() => window.track.abandon(120, 48000));
  expect(abandoned.failed).toBe("track");
  await opened.close();
});
