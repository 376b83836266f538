// The onset picker in core.wasm, fed block by block as the audio-thread processor feeds it, posts
// exactly the onset messages that the native build writes through veltano-listen for the same
// WAV file: same times, levels, fluxes and click similarities, at every kind of device rate.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, expect, test } from "vitest";
import { instruments, nativeOnsets, onsetValues, open, performance } from "./audio/listenFixtures";

const block = 128;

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
  const native = await nativeOnsets(samples, rate, instrument, folder);
  expect(native.length, "the performance has onsets").toBeGreaterThanOrEqual(4);
  expect(webOnsets(samples, rate, instrument)).toEqual(native);
});
