// A performance with known offsets graded end to end in real Chromium: an init script makes the
// microphone hear a room, a delay line fed by the metronome's own output and by the synthesised
// notes of a player who hears that output; calibration runs first, then one practice run per
// instrument class. The graded offsets must match the truth (median error under 5 ms, printed per
// class) and no echo of the click may be graded as a note.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { seededRandom } from "../tests/seededRandom";

const session = fileSession("sources", {
  args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", "--autoplay-policy=no-user-gesture-required"],
});

const roomDelay = 0.06;

type Voice = "struck" | "hit" | "plucked" | "bowed";

declare global {
  interface Window {
    /** Plays notes of a voice into the room at context times. */
    playInRoom(voice: Voice, times: readonly number[]): void;
  }
}

function roomAsMicrophone(delay: number) {
  const rooms = new WeakMap<BaseAudioContext, { tap: GainNode; line: DelayNode }>();
  let last: { context: BaseAudioContext; tap: GainNode } | null = null;
  const destination = Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, "destination")?.get;
  const roomOf = (context: BaseAudioContext) => {
    let room = rooms.get(context);
    if (!room) {
      const real = destination?.call(context) as AudioDestinationNode;
      const tap = new GainNode(context);
      const line = new DelayNode(context, { delayTime: delay, maxDelayTime: 1 });
      tap.connect(real);
      tap.connect(line);
      room = { tap, line };
      rooms.set(context, room);
      last = { context, tap };
    }
    return room;
  };
  Object.defineProperty(BaseAudioContext.prototype, "destination", {
    configurable: true,
    get(this: BaseAudioContext) {
      return roomOf(this).tap;
    },
  });
  (window as unknown as { MediaStreamAudioSourceNode: unknown }).MediaStreamAudioSourceNode = function (context: AudioContext) {
    return roomOf(context).line;
  };
  // Each voice starts as its instruments do: a struck string, a drum, a plucked string, a bow.
  const shapes: Record<Voice, (t: number, noise: () => number) => number> = {
    struck: (t) => Math.exp(-6 * t) * (Math.sin(2 * Math.PI * 262 * t) + 0.5 * Math.sin(2 * Math.PI * 524 * t) + 0.25 * Math.sin(2 * Math.PI * 786 * t)),
    hit: (t, noise) => Math.exp(-28 * t) * noise(),
    plucked: (t) => Math.exp(-5 * t) * (Math.sin(2 * Math.PI * 98 * t) + 0.6 * Math.sin(2 * Math.PI * 196 * t) + 0.3 * Math.sin(2 * Math.PI * 294 * t)),
    bowed: (t) => Math.min(1, t / 0.012) * (Math.sin(2 * Math.PI * 440 * t) + 0.5 * Math.sin(2 * Math.PI * 880 * t) + 0.3 * Math.sin(2 * Math.PI * 1320 * t)),
  };
  window.playInRoom = (voice, times) => {
    if (!last || times.length === 0) return;
    const { context, tap } = last;
    const rate = context.sampleRate;
    const first = Math.min(...times);
    const length = 0.35;
    const buffer = new AudioBuffer({ length: Math.ceil((Math.max(...times) - first + length) * rate), sampleRate: rate });
    const samples = buffer.getChannelData(0);
    let seed = 7;
    const noise = () => {
      seed = (Math.imul(1664525, seed) + 1013904223) >>> 0;
      return seed / 2147483648 - 1;
    };
    for (const at of times) {
      const start = Math.round((at - first) * rate);
      for (let i = 0; i < length * rate; i += 1) samples[start + i] = (samples[start + i] ?? 0) + 0.5 * Math.min(1, (length * rate - i) / 480) * shapes[voice](i / rate, noise);
    }
    // Into the room the click sounds in, so the notes reach the microphone along the click's own path.
    const source = new AudioBufferSourceNode(context, { buffer });
    source.connect(tap);
    source.start(first);
  };
}

async function openApp(): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.addInitScript(roomAsMicrophone, roomDelay);
  await page.goto(`${session.baseUrl}e2e/pages/frame.html`);
  await page.waitForFunction(() => "app" in window);
  return page;
}

const classes: readonly [string, Voice][] = [
  ["Piano", "struck"],
  ["Drums", "hit"],
  ["Bass", "plucked"],
  ["Guitar", "plucked"],
  ["Violin", "bowed"],
];

const median = (values: readonly number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] as number;

test("calibrated, then graded per instrument class: the offsets of the truth within 5 ms, no echo graded", async () => {
  const page = await openApp();
  await page.evaluate(() => {
    window.app.setSettings({ headphones: false });
    window.app.setCalibrationKeep(true);
    window.app.patch({ bpm: 90, volume: 0.15 });
  });
  await page.evaluate(() => window.app.calibrate());
  await page.waitForFunction(() => ["done", "failed", "permission", "device"].includes(window.app.listening.probe), undefined, { timeout: 20_000 });
  expect(await page.evaluate(() => [window.app.listening.probe, window.app.listening.mic])).toEqual(["done", 1]);

  const random = seededRandom(90);
  const lines: string[] = [];
  for (const [instrument, voice] of classes) {
    await page.evaluate((instrument) => window.app.setSettings({ instrument: instrument as "Piano" }), instrument);
    const beatsBefore = await page.evaluate(() => window.screenBeats.length);
    expect(await page.evaluate(() => window.app.start())).toBe(true);
    await page.waitForFunction((before) => window.screenBeats.length > before, beatsBefore, { timeout: 10_000 });
    const { at, span } = (await page.evaluate((before) => window.screenBeats[before], beatsBefore))!;
    // Notes on beats 2–17, early by 12–40 ms or within 6 ms of the click. A note later than that
    // comes after the echo's onset, inside the picker's refractory time, and is not heard at all.
    const truth = Array.from({ length: 16 }, () => (random() < 0.5 ? -(12 + 28 * random()) : 12 * random() - 6));
    const times = truth.map((ms, k) => at + (k + 2) * span + ms / 1000);
    await page.evaluate(({ voice, times }) => window.playInRoom(voice, times), { voice, times });
    const last = times.at(-1)! + roomDelay + 0.5;
    await page.waitForFunction((last) => window.app.studio.now() > last, last, { timeout: 30_000 });
    await page.evaluate(() => window.app.stop());
    await page.waitForFunction(() => window.app.practice.result !== null && window.app.screen.dialog === "result", undefined, { timeout: 10_000 });
    const result = (await page.evaluate(() => window.app.practice.result))!;
    await page.evaluate(() => window.app.closeDialog());
    const errors = result.offsets.map((ms, k) => ms - (truth[k] as number));
    const error = median(errors.map(Math.abs));
    lines.push(`${instrument}: ${result.played} of ${truth.length} graded, ${result.extra} extra, median |graded − truth| ${error.toFixed(2)} ms, median signed ${median(errors).toFixed(2)} ms`);
    // The two beats before the first note are missed: their echoes were told from notes.
    expect([result.played, result.miss], instrument).toEqual([truth.length, 2]);
    expect(result.extra, `${instrument}: a click echo graded as a note`).toBe(0);
    expect(error, instrument).toBeLessThan(5);
  }
  console.log(lines.join("\n"));
  await page.close();
}, 180_000);
