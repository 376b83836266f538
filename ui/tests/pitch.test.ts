// The tuner's pitch estimate in core.wasm on generated 4096-sample frames, and the same answers,
// to the bit, from the native build through veltano-listen --pitch.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { expect, test } from "vitest";
import { pitchFrameSamples } from "../src/audio/engineExports";
import { detectPitch } from "../src/audio/pitch";
import { listenTool } from "./audio/listenFixtures";
import { monoWav } from "./audio/wavFile";
import { newCore } from "./audio/nodeCore";
import { seededRandom } from "./seededRandom";

const run = promisify(execFile);

interface Frame {
  readonly name: string;
  readonly rate: number;
  readonly samples: Float32Array;
  /** The pitch expected and within how many Hz; 0 for none. */
  readonly hz: number;
  readonly within: number;
}

/** Harmonic h at `weights[h − 1]`, from the first sample on. */
function tone(rate: number, hz: number, weights: readonly number[]): Float32Array {
  const samples = new Float32Array(pitchFrameSamples);
  for (let i = 0; i < samples.length; i += 1) {
    samples[i] = weights.reduce((sum, weight, h) => sum + weight * Math.sin((2 * Math.PI * hz * (h + 1) * i) / rate), 0);
  }
  return samples;
}

function noise(seed: number, amplitude: number): Float32Array {
  const random = seededRandom(seed);
  return Float32Array.from({ length: pitchFrameSamples }, () => amplitude * (2 * random() - 1));
}

const frames: readonly Frame[] = [
  { name: "A4 at 48 kHz", rate: 48000, samples: tone(48000, 440, [0.5]), hz: 440, within: 0.1 },
  { name: "A4 at 44.1 kHz", rate: 44100, samples: tone(44100, 440, [0.5]), hz: 440, within: 0.1 },
  { name: "A2", rate: 48000, samples: tone(48000, 110, [0.5]), hz: 110, within: 0.05 },
  { name: "E1", rate: 48000, samples: tone(48000, 41.2034, [0.5]), hz: 41.2034, within: 0.05 },
  { name: "G2 with a weak fundamental", rate: 48000, samples: tone(48000, 97.999, [0.05, 0.4, 0.3, 0.2, 0.1]), hz: 97.999, within: 0.1 },
  { name: "2 kHz, an octave low", rate: 48000, samples: tone(48000, 2000, [0.5]), hz: 1000, within: 1 },
  { name: "silence", rate: 48000, samples: new Float32Array(pitchFrameSamples), hz: 0, within: 0 },
  { name: "below the level gate", rate: 48000, samples: tone(48000, 440, [0.0062]), hz: 0, within: 0 },
  { name: "white noise", rate: 48000, samples: noise(5, 0.4), hz: 0, within: 0 },
];

test.each(frames)("$name reads $hz Hz in core.wasm", ({ rate, samples, hz, within }) => {
  const found = detectPitch(newCore(), samples, rate);
  if (hz === 0) expect(found).toBe(0);
  else expect(Math.abs(found - hz)).toBeLessThanOrEqual(within);
});

test("the native build reads every frame of a file as core.wasm does", async () => {
  const folder = await mkdtemp(join(tmpdir(), "veltano-pitch-"));
  try {
    const at48 = frames.filter((frame) => frame.rate === 48000);
    const samples = new Float32Array(at48.length * pitchFrameSamples);
    at48.forEach((frame, k) => samples.set(frame.samples, k * pitchFrameSamples));
    const wav = join(folder, "frames.wav");
    await writeFile(wav, monoWav(samples, 48000));
    await run(listenTool(), ["--in", wav, "--instrument", "Piano", "--out", `${wav}.json`, "--pitch"]);
    const native = JSON.parse(await readFile(`${wav}.json`, "utf8")) as { rate: number; frames: [number, number][] };
    const core = newCore();
    expect(native.frames).toEqual(at48.map((frame, k) => [((k + 1) * pitchFrameSamples) / 48000, detectPitch(core, frame.samples, 48000)]));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
