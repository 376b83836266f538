// The backing track's analysis and stretch and the own click's import in core.wasm give, to the
// bit, what the native build gives through veltano-track on the same files.
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync } from "node:fs";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { clickTextOfFile, decodeClick } from "../src/audio/clickCore";
import { analyseTrack, stretchTrack, type TrackAnalysis } from "../src/audio/trackCore";
import { newCore } from "./audio/nodeCore";
import { seededRandom } from "./seededRandom";
import { wavFile } from "./audio/wavFile";

const run = promisify(execFile);

function trackTool(): string {
  const path =
    process.env["VELTANO_TRACK"] ?? fileURLToPath(new URL("../../build/release/bin/veltano-track", import.meta.url));
  if (!existsSync(path)) throw new Error(`veltano-track not found at ${path}: run scripts/build release or set VELTANO_TRACK`);
  return path;
}

/** A WAV file of 32-bit float samples, channels interleaved. */
function floatWav(channels: readonly Float32Array[], rate: number): Buffer {
  const frames = channels[0]?.length ?? 0;
  const data = new Float32Array(frames * channels.length);
  channels.forEach((channel, c) => channel.forEach((v, i) => (data[i * channels.length + c] = v)));
  return wavFile(data, rate, channels.length);
}

function channelsOf(wav: Buffer): Float32Array[] {
  const count = wav.readUInt16LE(22);
  const frames = wav.readUInt32LE(40) / (4 * count);
  const data = new Float32Array(wav.buffer.slice(wav.byteOffset + 44, wav.byteOffset + 44 + frames * 4 * count));
  return Array.from({ length: count }, (_, c) => Float32Array.from({ length: frames }, (_, i) => data[i * count + c] as number));
}

interface Track {
  readonly name: string;
  readonly rate: number;
  readonly channels: Float32Array[];
}

/** Drum-like hits on a beat grid with some syncopation, a strummed chord under them, and noise. */
function groove(name: string, rate: number, seconds: number, bpm: number, stereo: boolean, seed: number): Track {
  const random = seededRandom(seed);
  const left = new Float32Array(Math.round(rate * seconds));
  const add = (at: number, length: number, value: (t: number) => number) => {
    const first = Math.round(at * rate);
    for (let i = first; i < Math.min(left.length, first + Math.round(length * rate)); i += 1) {
      left[i] = (left[i] as number) + value((i - first) / rate);
    }
  };
  const beat = 60 / bpm;
  for (let k = 0, t = 0.37; t < seconds - 0.3; k += 1, t += beat) {
    add(t, 0.25, (u) => 0.5 * Math.exp(-20 * u) * Math.sin(2 * Math.PI * 55 * u));
    if (k % 4 === 3) add(t + beat * 0.75, 0.05, () => 0.15 * (2 * random() - 1));
    if (k % 2 === 1) add(t, 0.12, (u) => 0.25 * Math.exp(-30 * u) * (2 * random() - 1));
    if (k % 8 === 0) add(t, beat * 4, (u) => 0.05 * Math.exp(-2 * u) * [196, 247, 294].reduce((s, f) => s + Math.sin(2 * Math.PI * f * u), 0));
  }
  for (let i = 0; i < left.length; i += 1) left[i] = (left[i] as number) + 0.003 * (2 * random() - 1);
  return { name, rate, channels: stereo ? [left, left.map((v, i) => 0.6 * v + 0.05 * Math.sin(i * 0.01))] : [left] };
}

function pulseless(rate: number, seconds: number): Track {
  const x = new Float32Array(Math.round(rate * seconds));
  for (let i = 0; i < x.length; i += 1) {
    const t = i / rate;
    x[i] = 0.2 * Math.min(1, t / 3) * (Math.sin(2 * Math.PI * 220 * t) + 0.5 * Math.sin(2 * Math.PI * 330.3 * t));
  }
  return { name: "a swelling chord without pulse", rate, channels: [x] };
}

const tracks: readonly Track[] = [
  groove("a stereo loop at 44.1 kHz", 44100, 24, 96, true, 3),
  groove("a mono loop at 48 kHz", 48000, 16, 143, false, 5),
  groove("a fast mono loop at 22.05 kHz", 22050, 12, 188, false, 9),
  pulseless(16000, 8),
];

let folder = "";
beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), "veltano-track-"));
});
afterAll(async () => {
  await rm(folder, { recursive: true, force: true });
});

async function nativeAnalysis(track: Track, file: string): Promise<TrackAnalysis & { rate: number }> {
  await writeFile(file, floatWav(track.channels, track.rate));
  await run(trackTool(), ["analyse", "--in", file, "--out", `${file}.json`]);
  return JSON.parse(await readFile(`${file}.json`, "utf8")) as TrackAnalysis & { rate: number };
}

describe.each(tracks.map((track, k) => ({ ...track, k })))("$name", (track) => {
  test("analyses alike", async () => {
    const native = await nativeAnalysis(track, join(folder, `analyse-${track.k}.wav`));
    const wasm = analyseTrack(newCore(), track.channels[0] as Float32Array, track.rate);
    expect(native).toEqual({ rate: track.rate, ...wasm });
    if (track.name.includes("without pulse")) expect(wasm.bpm).toBeNull();
    else expect(wasm.bpm).not.toBeNull();
  });

  test.each([0.8, 1.25])("stretches to %s of its length alike", async (ratio) => {
    const file = join(folder, `stretch-${track.k}-${ratio}.wav`);
    await writeFile(file, floatWav(track.channels, track.rate));
    const frames = Math.round((track.channels[0]?.length ?? 0) * ratio);
    await run(trackTool(), ["stretch", "--in", file, "--frames", String(frames), "--out", `${file}.out.wav`]);
    const native = channelsOf(await readFile(`${file}.out.wav`));
    const wasm = stretchTrack(newCore(), track.channels, track.rate, frames);
    expect(native.length).toBe(track.channels.length);
    native.forEach((channel, c) => {
      expect(channel.length).toBe(frames);
      // Compared as bits, so a difference anywhere shows as one.
      expect(Buffer.from(channel.buffer).equals(Buffer.from((wasm[c] as Float32Array).buffer))).toBe(true);
    });
  });
});

test("one core instance serves analyses and stretches one after another", () => {
  const core = newCore();
  const [a, b] = [tracks[1] as Track, tracks[2] as Track];
  const first = analyseTrack(core, a.channels[0] as Float32Array, a.rate);
  stretchTrack(core, b.channels, b.rate, Math.round((b.channels[0]?.length ?? 0) * 1.5));
  expect(analyseTrack(core, a.channels[0] as Float32Array, a.rate)).toEqual(first);
  expect(() => analyseTrack(core, new Float32Array(1000), 48000)).toThrow("silence");
  expect(() => analyseTrack(core, new Float32Array(1000).fill(0.5), 7999)).toThrow("audio");
  expect(() => stretchTrack(core, b.channels, b.rate, 3)).toThrow("length");
  // Rooms whose sizes would wrap the module's 32-bit arithmetic are refused, not made small.
  expect(core.track_room(2, 2 ** 30, 10_000_000, 48000)).toBe(0);
  expect(core.track_room(2, 2 ** 31 - 1, 0, 48000)).toBe(0);
  expect(core.click_room(2 ** 31 - 1)).toBe(0);
});

test("a click file gives the native text and key, and its text decodes", async () => {
  const rate = 44100;
  const frames = Math.round(rate * 0.3);
  const data = new Int16Array(frames * 2);
  for (let i = 0; i < frames; i += 1) {
    const t = (i - 2205) / rate;
    const v = i < 2205 ? 0 : 0.6 * Math.exp(-t * 8) * Math.cos(2 * Math.PI * 1000 * t);
    data[2 * i] = Math.round(v * 32767);
    data[2 * i + 1] = Math.round(v * 16383);
  }
  const file = join(folder, "click.wav");
  const bytes = wavFile(data, rate, 2);
  await writeFile(file, bytes);
  await run(trackTool(), ["click", "--in", file, "--out", `${file}.json`]);
  const native = JSON.parse(await readFile(`${file}.json`, "utf8")) as { text: string; key: string };
  const core = newCore();
  const text = clickTextOfFile(core, new Uint8Array(bytes));
  expect(text).toBe(native.text);
  expect(createHash("sha256").update(text, "utf8").digest("hex")).toBe(native.key);
  const samples = decodeClick(core, text);
  expect(samples.length).toBe(8192);
  expect(Math.max(...Array.from(samples, Math.abs)) * 32768).toBe(29490);
  expect(() => clickTextOfFile(core, new Uint8Array(bytes.subarray(0, bytes.length - 1)))).toThrow("Invalid click sample");
  expect(() => decodeClick(core, `${text.slice(0, -4)}AAF=`)).toThrow("Invalid click sample");
});
