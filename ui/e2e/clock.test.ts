// The "veltano-clock" processor in real Chromium, rendered offline at 48000 Hz.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { ClockMessage, SongConfig } from "../src/audio/messages";
import { buildPacket, packSong } from "../src/model/packet";
import { defaultPattern, type Pattern } from "../src/model/pattern";
import { Renderer } from "../tests/engine/renderer";
import { fileSession } from "./session";
import type { ClockPlan } from "./pages/clockHarness";

const rate = 48000;

const session = fileSession("sources");
let page: Page;
let renderer: Renderer;
beforeAll(async () => {
  page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(`${session.baseUrl}e2e/pages/clock.html`);
  await page.waitForFunction(() => "renderClock" in window);
  renderer = await Renderer.open();
});
afterAll(async () => {
  await renderer?.close();
});

interface Rendered {
  readonly click: Float32Array;
  readonly left: Float32Array;
  readonly right: Float32Array;
  readonly messages: number[][];
}

async function renderClock(plan: ClockPlan): Promise<Rendered> {
  const result = await page.evaluate((p) => window.renderClock(p), plan);
  const [click, left, right] = result.channels.map((text) => {
    const bytes = Buffer.from(text, "base64");
    return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
  }) as [Float32Array, Float32Array, Float32Array];
  return { click, left, right, messages: result.messages };
}

function largestDifference(a: Float32Array, b: Float32Array, from = 0): number {
  let worst = 0;
  for (let i = 0; i < b.length; i += 1) worst = Math.max(worst, Math.abs((a[from + i] as number) - (b[i] as number)));
  return worst;
}

const steps = (messages: number[][]) => messages.filter((message) => message[0] === 1);
const plain = (pattern: Pattern): ClockMessage => ({ ...packSong(pattern) });

describe("the clock processor in Chromium", () => {
  test("plays the default pattern as the native engine does, sample for sample", async () => {
    const pattern = defaultPattern();
    const seconds = 4;
    const native = await renderer.renderSamples("default-pattern", buildPacket(pattern) ?? [], seconds);
    const web = await renderClock({
      frames: seconds * rate,
      gain: pattern.volume,
      start: { ...plain(pattern), run: 3, start: 0 },
    });
    expect(largestDifference(web.click, native.samples)).toBe(0);
    expect(web.messages.map((message) => message.slice(0, 6))).toEqual(native.events);
    expect(web.messages.every((message) => message[6] === 3)).toBe(true);
  });

  test("a start 0.08 s ahead is silent up to its frame and its first step carries the start time", async () => {
    const pattern = defaultPattern();
    const native = await renderer.renderSamples("offset-start", buildPacket(pattern) ?? [], 1);
    const web = await renderClock({ frames: rate, gain: pattern.volume, start: { ...plain(pattern), run: 1, start: 0.08 } });
    const startFrame = 0.08 * rate;
    expect(web.click.subarray(0, startFrame).every((sample) => sample === 0)).toBe(true);
    expect(largestDifference(web.click, native.samples.subarray(0, rate - startFrame), startFrame)).toBe(0);
    expect(steps(web.messages)[0]).toEqual([1, 0.08, 0, 0, 0.5, 120, 1]);
  });

  test("a two-song setlist moves to its second song inside one quantum, with the song message", async () => {
    const first: Pattern = { ...defaultPattern(), bpm: 97, end: 2, volume: 0.8 };
    const second: Pattern = {
      ...defaultPattern(),
      bpm: 131,
      end: 2,
      volume: 0.6,
      tracks: [{ steps: [2, 1, 1], sound: 20, gain: 1 }],
    };
    const songs = [first, second];
    const program: SongConfig[] = songs.map((song) => ({ ...packSong(song), level: song.volume }));
    const seconds = 8;
    const native = await renderer.renderSamples("two-song-setlist", buildPacket(first, songs) ?? [], seconds);
    const web = await renderClock({
      frames: seconds * rate,
      gain: 1,
      start: { ...(program[0] as SongConfig), run: 4, start: 0, program },
    });
    const change = web.messages.find((message) => message[0] === 5) as number[];
    const changeFrame = Math.round((change[1] as number) * rate);
    expect(changeFrame % 128, "the switch falls inside a quantum").not.toBe(0);
    expect(change).toEqual([5, changeFrame / rate, 1, 0, 0, 0, 4]);
    const after = web.messages[web.messages.indexOf(change) + 1];
    expect(after?.slice(0, 4)).toEqual([1, changeFrame / rate, 0, 0]);
    // The second song sounds from the switch on within the same quantum.
    const quantumEnd = (Math.floor(changeFrame / 128) + 1) * 128;
    expect(web.click.subarray(changeFrame, quantumEnd).some((sample) => sample !== 0)).toBe(true);
    expect(largestDifference(web.click, native.samples)).toBe(0);
    expect(web.messages.map((message) => message.slice(0, 6))).toEqual(native.events);
  });

  test.each([192, 191.7])("a repeating backing track of %s frames starts cycle k at round(k × length)", async (cycle) => {
    const frames = 40 * 128;
    const length = 192;
    const start = 0.01;
    const web = await renderClock({
      frames,
      gain: 1,
      start: { ...plain(defaultPattern()), run: 2, start },
      backing: { length, cycle, repeat: true },
    });
    const startFrame = start * rate;
    expect(web.left.subarray(0, startFrame).every((sample) => sample === 0)).toBe(true);
    for (let f = startFrame; f < frames; f += 1) {
      const played = f - startFrame;
      let k = Math.floor(played / cycle) + 1;
      while (Math.round(k * cycle) > played) k -= 1;
      const at = Math.min(length - 1, played - Math.round(k * cycle));
      const want = Math.fround((at + 1) / 1024);
      if (web.left[f] !== want || web.right[f] !== -want) {
        throw new Error(`frame ${f}: ${web.left[f]}, ${web.right[f]}; expected sample ${at} of cycle ${k}`);
      }
    }
  });

  test("a backing track without repeat ends the run at its end with an end message", async () => {
    const web = await renderClock({
      frames: 20 * 128,
      gain: 1,
      start: { ...plain(defaultPattern()), run: 9, start: 0 },
      backing: { length: 1000, cycle: 1000, repeat: false },
    });
    expect(web.messages.at(-1)).toEqual([2, 1000 / rate, 0, 0, 0, 0, 9]);
    expect(web.left.subarray(1000).every((sample) => sample === 0)).toBe(true);
    expect(web.click.subarray(1000).every((sample) => sample === 0)).toBe(true);
    expect(web.click.subarray(0, 1000).some((sample) => sample !== 0)).toBe(true);
  });

  test("a live change takes effect at the next step and keeps the run number", async () => {
    const changed: Pattern = { ...defaultPattern(), bpm: 150, tracks: [{ steps: [2, 1, 1], sound: 10, gain: 1 }] };
    const web = await renderClock({
      frames: 3 * rate,
      gain: 1,
      start: { ...plain(defaultPattern()), run: 5, start: 0 },
      later: [{ seconds: 1.1, message: plain(changed) }],
    });
    expect(steps(web.messages).slice(0, 7)).toEqual([
      [1, 0, 0, 0, 0.5, 120, 5],
      [1, 0.5, 0, 1, 0.5, 120, 5],
      [1, 1, 0, 2, 0.5, 120, 5],
      // The step in progress ends on the old grid; the shortened bar moves on to bar 1.
      [1, 1.5, 1, 0, 0.4, 150, 5],
      [1, 1.9, 1, 1, 0.4, 150, 5],
      [1, 2.3, 1, 2, 0.4, 150, 5],
      [1, 2.7, 2, 0, 0.4, 150, 5],
    ]);
  });
});
