// The WAV export renders on core.wasm exactly what the native render tool writes for the same song,
// at the pattern's volume even when muted; it stops past five minutes of audio.
import { readFileSync } from "node:fs";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { coreWasmPath } from "../../coreWasm";
import { instantiateCore, slotSamples, synthesiseBank } from "../../src/audio/engineExports";
import { exportWav } from "../../src/files/patternExport";
import { buildPacket } from "../../src/model/packet";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { Renderer } from "../engine/renderer";

const module = new WebAssembly.Module(readFileSync(coreWasmPath()));
const pattern = (fields: Partial<Pattern> = {}): Pattern => ({ ...defaultPattern(), ...fields });
const samplesOf = (file: Uint8Array) => new Int16Array(file.buffer.slice(file.byteOffset + 44, file.byteOffset + file.byteLength));

let renderer: Renderer;
beforeAll(async () => {
  renderer = await Renderer.open();
});
afterAll(async () => {
  await renderer?.close();
});

// The tool stops where the song ends; this only bounds it.
const longerThanEveryCase = 30;

const cases: Record<string, [Pattern, number]> = {
  "the default pattern, muted": [pattern({ mute: true }), 8],
  "swing, subdivision and a second track at full volume": [
    pattern({ volume: 1, div: 2, swing: 62, tracks: [{ steps: [2, 1, 1, 1], sound: 12, gain: 1 }, { steps: [0, 1, 0, 2], sound: 36, gain: 0.8 }] }),
    3,
  ],
  "a count-in that the export leaves out, polyrhythm and random rests": [
    pattern({ count: 2, poly: "3:2", random: 30, seed: 7, groups: [3, 2, 2], den: 8, tracks: [{ steps: [2, 1, 1, 2, 1, 2, 1], sound: 44, gain: 0.9 }] }),
    4,
  ],
  "the speed trainer": [pattern({ bpm: 150, ramp: 9, every: 1, limit: 190 }), 5],
  "a map with tempo changes inside a bar": [
    pattern({ map: [[0, 80, 3, 4], [1, 140, 5, 8, [[2.5, 100]]]], accents: [[3], [3, 2]] }),
    3,
  ],
  "sixteen tracks stacked beyond full scale": [
    pattern({ volume: 1, tracks: Array.from({ length: 16 }, (_, k) => ({ steps: [2, 2, 2, 2], sound: 35 + (k % 5), gain: 1 })) }),
    1,
  ],
};

describe("WAV export", () => {
  test.each(Object.entries(cases))("%s: the file the native render tool writes, byte for byte", async (name, [p, bars]) => {
    const exported = await exportWav(p, bars, null, { module });
    // The native side plays the song as the export does: from bar 0, unmuted, ending after `bars`.
    const song = { ...p, count: 0, end: bars, mute: false };
    const native = await renderer.renderWav(name, buildPacket(song) ?? [], longerThanEveryCase);
    const samples = samplesOf(exported);
    expect(samples.filter((sample) => sample !== 0).length, "the export sounds").toBeGreaterThan(1000);
    expect(exported.length).toBe(native.length);
    expect(Buffer.compare(exported, native)).toBe(0);
  });

  test("the header of a 1-bar export and its length: four beats at 120 are 2 s", async () => {
    const file = await exportWav(pattern(), 1, null, { module });
    const view = new DataView(file.buffer, file.byteOffset);
    const text = (at: number) => new TextDecoder().decode(file.subarray(at, at + 4));
    expect([text(0), view.getUint32(4, true), text(8), text(12), view.getUint32(16, true)]).toEqual(["RIFF", 192036, "WAVE", "fmt ", 16]);
    const format = [view.getUint16(20, true), view.getUint16(22, true), view.getUint32(24, true), view.getUint32(28, true), view.getUint16(32, true), view.getUint16(34, true)];
    expect(format).toEqual([1, 1, 48000, 96000, 2, 16]);
    expect([text(36), view.getUint32(40, true), file.length]).toEqual(["data", 192000, 192044]);
  });

  test("a muted pattern exports at its volume, and the volume scales the samples", async () => {
    const loud = samplesOf(await exportWav(pattern({ volume: 1, mute: true }), 1, null, { module }));
    const quiet = samplesOf(await exportWav(pattern({ volume: 0.5, mute: true }), 1, null, { module }));
    const peak = (samples: Int16Array) => samples.reduce((most, sample) => Math.max(most, Math.abs(sample)), 0);
    expect(peak(loud)).toBeGreaterThan(10000);
    expect(Math.abs(peak(quiet) - peak(loud) / 2)).toBeLessThanOrEqual(1);
  });

  test("a bank handed over gives the same file as a fresh one; the own click plays from slot 50", async () => {
    const bank = synthesiseBank(instantiateCore(module), 48000);
    const plain = await exportWav(pattern(), 2, null, { module });
    expect(Buffer.compare(await exportWav(pattern(), 2, bank, { module }), plain)).toBe(0);
    // Wood I's own samples imported as the user's click sound exactly like Wood I (variant two
    // higher on the accent aside, so every step is weak here).
    const weak = pattern({ tracks: [{ steps: [1, 1, 1, 1], sound: 0, gain: 0.9 }] });
    const own = pattern({ sampleKey: "0".repeat(64), tracks: [{ steps: [1, 1, 1, 1], sound: 50, gain: 0.9 }] });
    const clip = bank.slice(0, slotSamples);
    const expected = await exportWav(weak, 2, null, { module });
    expect(Buffer.compare(await exportWav(own, 2, null, { module, ownClick: clip }), expected)).toBe(0);
  });

  test("128 bars at 10 BPM (3072 s) fail with 5 min; exactly 300 s is allowed", async () => {
    await expect(exportWav(pattern({ bpm: 10 }), 128, null, { module })).rejects.toThrow("5 min");
    const longest = await exportWav(pattern({ bpm: 16 }), 20, null, { module });
    expect(longest.length).toBe(44 + 48000 * 2 * 300);
  });
});
