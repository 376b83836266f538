// The onset picker in core.wasm, fed block by block as the audio-thread processor feeds it, posts
// exactly the onset messages that the native build writes through veltano-listen for the same
// WAV file: same times, levels, fluxes and click similarities, at every kind of device rate.
import { execFile } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { afterAll, beforeAll, expect, test } from "vitest";
import { coreWasmPath } from "../coreWasm";

const run = promisify(execFile);

interface ListenExports {
  readonly memory: WebAssembly.Memory;
  synthesise(rate: number): void;
  bank(): number;
  listen_open(rate: number): void;
  listen_reset(instrument: number, ticket: number, now: number): void;
  listen_input(): number;
  listen_consume(frames: number, blockTime: number): number;
  listen_onsets(): number;
}

const instruments = ["Piano", "Guitar", "Bass", "Drums", "Violin", "Ukulele", "Flute", "Trumpet", "Cello", "Voice"];
const slotSamples = 8192;
const onsetValues = 58;
const block = 128;

function listenTool(): string {
  const path =
    process.env["VELTANO_LISTEN"] ?? fileURLToPath(new URL("../../build/release/bin/veltano-listen", import.meta.url));
  if (!existsSync(path)) throw new Error(`veltano-listen not found at ${path}: run scripts/build release or set VELTANO_LISTEN`);
  return path;
}

const module = new WebAssembly.Module(readFileSync(coreWasmPath()));
const open = (): ListenExports => new WebAssembly.Instance(module, {}).exports as unknown as ListenExports;

function bankAt(rate: number): Float32Array {
  const core = open();
  core.synthesise(rate);
  return new Float32Array(core.memory.buffer, core.bank(), 50 * slotSamples).slice();
}

// A small performance: clicks of the bank, plucked and bowed notes, noise hits and an offset step.
function performance(rate: number, seed: number): Float32Array {
  const bank = bankAt(rate);
  const samples = new Float32Array(Math.round(rate * 4));
  let noise = seed;
  const random = () => {
    noise = (Math.imul(1664525, noise) + 1013904223) >>> 0;
    return noise / 2147483648 - 1;
  };
  const add = (at: number, length: number, value: (t: number) => number) => {
    const first = Math.round(at * rate);
    for (let i = first; i < Math.min(samples.length, first + Math.round(length * rate)); i += 1) {
      samples[i] = (samples[i] as number) + value((i - first) / rate);
    }
  };
  [0.3, 0.9, 1.6, 2.9].forEach((at, j) => {
    const id = (seed * 7 + j * 13) % 50;
    add(at, slotSamples / rate, (t) => 0.4 * (bank[id * slotSamples + Math.round(t * rate)] as number));
  });
  const note = (at: number, frequency: number, rise: number, decay: number) =>
    add(at, 0.6, (t) => 0.3 * Math.min(1, t / rise) * Math.exp(-decay * t) * (Math.sin(2 * Math.PI * frequency * t) + 0.4 * Math.sin(4 * Math.PI * frequency * t)));
  note(0.6, 196, 0.001, 8);
  note(1.25, 330, 0.15, 0);
  note(2.2, 262, 0.002, 5);
  add(1.9, 0.04, (t) => 0.03 * Math.exp(-20 * t) * random());
  add(1.92, 0.2, (t) => 0.4 * Math.exp(-30 * t) * random());
  add(3.4, 0.6, () => 0.003);
  add(3.7, 0.2, (t) => 0.2 * Math.exp(-25 * t) * random());
  return samples;
}

function floatWav(samples: Float32Array, rate: number): Buffer {
  const header = Buffer.alloc(44);
  header.write("RIFF", 0);
  header.writeUInt32LE(36 + samples.length * 4, 4);
  header.write("WAVEfmt ", 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(3, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(32, 34);
  header.write("data", 36);
  header.writeUInt32LE(samples.length * 4, 40);
  return Buffer.concat([header, Buffer.from(samples.buffer, samples.byteOffset, samples.byteLength)]);
}

// What the processor does: the bank at the context's rate, a reset with ticket 0 at time 0, then
// one consume per 128-frame block with its block time.
function webOnsets(samples: Float32Array, rate: number, instrument: string): number[][] {
  const core = open();
  core.synthesise(rate);
  core.listen_open(rate);
  core.listen_reset(instruments.indexOf(instrument), 0, 0);
  const messages: number[][] = [];
  for (let frame = 0; frame < samples.length; frame += block) {
    const piece = samples.subarray(frame, frame + block);
    new Float32Array(core.memory.buffer, core.listen_input(), piece.length).set(piece);
    const count = core.listen_consume(piece.length, frame / rate);
    const posted = new Float64Array(core.memory.buffer, core.listen_onsets(), count * onsetValues);
    for (let m = 0; m < count; m += 1) messages.push(Array.from(posted.subarray(m * onsetValues, (m + 1) * onsetValues)));
  }
  return messages;
}

let folder = "";
beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), "veltano-listen-"));
});
afterAll(async () => {
  await rm(folder, { recursive: true, force: true });
});

const cases: readonly (readonly [string, number, number])[] = [
  ["Piano", 48000, 1],
  ["Guitar", 48000, 2],
  ["Drums", 44100, 3],
  ["Violin", 96000, 4],
  ["Bass", 88200, 5],
  ["Voice", 192000, 6],
  ["Guitar", 176400, 7],
];

test.each(cases)("%s at %d Hz: the same onset messages natively and in core.wasm", async (instrument, rate, seed) => {
  const samples = performance(rate, seed);
  const wav = join(folder, `${instrument}-${rate}.wav`);
  const out = `${wav}.json`;
  await writeFile(wav, floatWav(samples, rate));
  await run(listenTool(), ["--in", wav, "--instrument", instrument, "--out", out]);
  const native = JSON.parse(await readFile(out, "utf8")) as { rate: number; onsets: number[][] };
  expect(native.rate).toBe(rate);
  expect(native.onsets.length, "the performance has onsets").toBeGreaterThanOrEqual(4);
  expect(webOnsets(samples, rate, instrument)).toEqual(native.onsets);
});
