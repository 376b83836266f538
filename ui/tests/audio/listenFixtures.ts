// Fixtures of the listening tests: a small performance made from the click bank and synthetic
// notes, its float WAV file, and the onset messages veltano-listen writes for it.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { slotSamples, synthesiseBank } from "../../src/audio/engineExports";
import { seededRandom } from "../seededRandom";
import { monoWav } from "./wavFile";
import { newCore } from "./nodeCore";

const run = promisify(execFile);

export function listenTool(): string {
  const path =
    process.env["VELTANO_LISTEN"] ?? fileURLToPath(new URL("../../../build/release/bin/veltano-listen", import.meta.url));
  if (!existsSync(path)) throw new Error(`veltano-listen not found at ${path}: run scripts/build release or set VELTANO_LISTEN`);
  return path;
}

// A small performance: clicks of the bank, plucked and bowed notes, noise hits and an offset step.
export function performance(rate: number, seed: number): Float32Array {
  const bank = synthesiseBank(newCore(), rate);
  const samples = new Float32Array(Math.round(rate * 4));
  const next = seededRandom(seed);
  const random = () => 2 * next() - 1;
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

/** The onset messages veltano-listen writes for `samples` (ticket 0), through a WAV file in `folder`. */
export async function nativeOnsets(samples: Float32Array, rate: number, instrument: string, folder: string): Promise<number[][]> {
  const wav = join(folder, `${instrument}-${rate}.wav`);
  const out = `${wav}.json`;
  await writeFile(wav, monoWav(samples, rate));
  await run(listenTool(), ["--in", wav, "--instrument", instrument, "--out", out]);
  const native = JSON.parse(await readFile(out, "utf8")) as { rate: number; onsets: number[][] };
  if (native.rate !== rate) throw new Error(`veltano-listen read ${native.rate} Hz, not ${rate}`);
  return native.onsets;
}
