// Own clicks from file to sound: imported once under their digest, loaded only when they still
// check out, and handed to the processor as the slot-50 clip of every song that plays one.
import "fake-indexeddb/auto";
import { beforeEach, describe, expect, test, vi } from "vitest";
import { clickTextOfFile, decodeClick } from "../../src/audio/clickCore";
import { Studio } from "../../src/audio/studio";
import { contentKey } from "../../src/storage/contentKey";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { packSong } from "../../src/model/packet";
import { newCore, playClock } from "../audio/nodeCore";
import { RecordingWeb } from "../audio/scripted";
import { readFileSync } from "node:fs";
import { coreWasmPath } from "../../coreWasm";
import { exportWav } from "../../src/files/patternExport";
import { wavFile } from "../audio/wavFile";

type OwnClicks = typeof import("../../src/files/ownClicks");
type Scores = typeof import("../../src/storage/scores");
let own: OwnClicks;
let scores: Scores;

beforeEach(async () => {
  vi.resetModules();
  await new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = request.onerror = resolve;
  });
  own = await import("../../src/files/ownClicks");
  scores = await import("../../src/storage/scores");
});

const module = new WebAssembly.Module(readFileSync(coreWasmPath()));

/** A mono 16-bit WAV of a decaying tone at `rate`. */
function toneWav(rate: number, hz: number): Uint8Array {
  const frames = Math.round(rate * 0.05);
  const samples = new Int16Array(frames);
  for (let i = 0; i < frames; i += 1) samples[i] = Math.round(20000 * Math.exp(-i / (rate * 0.01)) * Math.sin((2 * Math.PI * hz * i) / rate));
  return new Uint8Array(wavFile(samples, rate));
}

function storedEntries(): Promise<number> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("veltano.scores");
    request.onsuccess = () => {
      const count = request.result.transaction("scores").objectStore("scores").count();
      count.onsuccess = () => {
        request.result.close();
        resolve(count.result);
      };
      count.onerror = () => reject(count.error);
    };
    request.onerror = () => reject(request.error);
  });
}

const ownPattern = (key: string, sound = 50): Pattern => ({ ...defaultPattern(), sampleKey: key, tracks: [{ steps: [2, 1, 1, 1], sound, gain: 1 }] });

describe("the click store", () => {
  test("the same sound imported twice is one key and one stored entry", async () => {
    const core = newCore();
    const first = await own.storeClick(clickTextOfFile(core, toneWav(44100, 880)));
    const second = await own.storeClick(clickTextOfFile(core, toneWav(44100, 880)));
    const other = await own.storeClick(clickTextOfFile(core, toneWav(44100, 660)));
    expect(second).toBe(first);
    expect(other).not.toBe(first);
    expect(first).toMatch(/^[0-9a-f]{64}$/);
    expect(await storedEntries()).toBe(2);
    expect(await own.loadClick(first)).toBe(clickTextOfFile(core, toneWav(44100, 880)));
  });

  test("loads a text only under its own key", async () => {
    const text = clickTextOfFile(newCore(), toneWav(48000, 1000));
    const key = await own.storeClick(text);
    const otherText = clickTextOfFile(newCore(), toneWav(48000, 500));
    const otherKey = await contentKey(otherText);
    await scores.putScore("pcm:" + otherKey, text); // a text filed under another sound's key
    await scores.putScore("pcm:" + "1".repeat(64), "not a click");
    const refused: [string, string, string][] = [
      ["upper-case key", key.toUpperCase(), "Invalid click sample"],
      ["short key", key.slice(1), "Invalid click sample"],
      ["the prefixed key", "pcm:" + key, "Invalid click sample"],
      ["text under another key", otherKey, "Invalid click sample"],
      ["a stored text that is no click", "1".repeat(64), "Invalid click sample"],
      ["nothing stored", "2".repeat(64), "score missing"],
    ];
    for (const [name, asked, word] of refused) await expect(own.loadClick(asked), name).rejects.toThrow(word);
    await expect(own.storeClick("AAAAAA==")).rejects.toThrow("Invalid click sample");
  });
});

describe("own clicks in playback", () => {
  test("the service gives a whole slot at the asked rate, and null when the click cannot be loaded", async () => {
    const text = clickTextOfFile(newCore(), toneWav(48000, 1000));
    const key = await own.storeClick(text);
    const service = own.ownClickService(async () => module);
    const clip = await service(key, 44100);
    const decoded = decodeClick(newCore(), text, 44100);
    expect(clip?.length).toBe(8192);
    expect(Array.from(clip?.subarray(0, decoded.length) ?? [])).toEqual(Array.from(decoded));
    expect(clip?.subarray(decoded.length).every((v) => v === 0)).toBe(true);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    expect(await service("3".repeat(64), 44100)).toBeNull();
  });

  test("every song with its own click reaches the processor with its clip at the context's rate", async () => {
    const core = newCore();
    const keys = [await own.storeClick(clickTextOfFile(core, toneWav(48000, 900))), await own.storeClick(clickTextOfFile(core, toneWav(48000, 450)))];
    const web = new RecordingWeb();
    web.rate = 44100;
    const service = own.ownClickService(async () => module);
    const asked: string[] = [];
    const ownClick = (key: string, rate: number) => {
      asked.push(`${key.slice(0, 4)}@${rate}`);
      return service(key, rate);
    };
    const studio = new Studio({ updates: () => undefined, native: null, web, services: { ownClick } });
    const [first, second] = keys as [string, string];
    const program = [ownPattern(first), { ...defaultPattern(), end: 1 }, ownPattern(second), ownPattern(first)];
    expect(await studio.start(program[0] as Pattern, { program })).toBe(true);
    // Each distinct key is loaded once.
    expect(asked).toEqual([`${first.slice(0, 4)}@44100`, `${second.slice(0, 4)}@44100`]);
    const configs = web.played[0]?.program ?? [];
    expect(configs).toHaveLength(4);
    const expected = async (key: string) => Array.from(own.clickClip(core, await own.loadClick(key), 44100));
    expect(Array.from(configs[0]?.clip ?? [])).toEqual(await expected(keys[0] as string));
    expect(configs[1]?.clip).toBeUndefined();
    expect(Array.from(configs[2]?.clip ?? [])).toEqual(await expected(keys[1] as string));
    expect(configs[3]?.clip).toBe(configs[0]?.clip);
  });

  test("a pattern with its own click sounds it, where without the clip it is silent", async () => {
    const text = clickTextOfFile(newCore(), toneWav(48000, 1000));
    const key = await own.storeClick(text);
    const clip = (await own.ownClickService(async () => module)(key, 48000)) as Float32Array;
    const pattern = ownPattern(key);
    const start = { ...packSong(pattern), run: 1, start: 0 };
    const heard = playClock({ ...start, clip }, 48000).click;
    const silent = playClock(start, 48000).click;
    const loudest = (x: Float32Array) => x.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    expect(loudest(silent)).toBe(0);
    // The first beat is the clip itself at the pattern's accent level.
    expect(loudest(heard)).toBeGreaterThan(0.3);
    const onset = heard.findIndex((v) => v !== 0);
    expect(onset).toBeGreaterThanOrEqual(0);
    expect(onset).toBeLessThan(10);
  });

  test("the WAV export of a pattern with its own click holds it; a click that cannot be loaded fails it", async () => {
    const key = await own.storeClick(clickTextOfFile(newCore(), toneWav(48000, 1000)));
    const pattern = ownPattern(key);
    const withClick = await exportWav(pattern, 1, null, { module, ownClick: await own.ownClip(module, key, 48000) });
    const without = await exportWav(pattern, 1, null, { module, ownClick: null });
    const loudest = (wav: Uint8Array) => {
      const samples = new Int16Array(wav.buffer, wav.byteOffset + 44, (wav.length - 44) / 2);
      return samples.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    };
    expect(loudest(without)).toBe(0);
    expect(loudest(withClick)).toBeGreaterThan(8000);
    await expect(own.ownClip(module, "4".repeat(64), 48000)).rejects.toThrow("score missing");
  });
});

describe("the studio's own click", () => {
  function studioWith(web = new RecordingWeb()) {
    const studio = new Studio({
      updates: () => undefined,
      native: null,
      web,
      services: { ownClick: own.ownClickService(async () => module), keepClick: own.storeClick },
    });
    return { studio, web };
  }
  const file = (bytes: Uint8Array, name: string) => new File([Uint8Array.from(bytes)], name);

  test("the same file imported twice, under any name, is one key and one stored entry", async () => {
    const { studio } = studioWith();
    const wav = toneWav(44100, 880);
    const first = await studio.sample(file(wav, "snap.wav"));
    // Read by its RIFF header, whatever the name says.
    const second = await studio.sample(file(wav, "copy of snap"));
    expect(second).toBe(first);
    expect(await storedEntries()).toBe(1);
    expect(await own.loadClick(first)).toBe(clickTextOfFile(newCore(), wav));
  });

  test("refusals: too large, while a run plays, and files neither the reader nor the decoder takes", async () => {
    const { studio } = studioWith();
    const big = new Uint8Array(3_000_001);
    big.set(toneWav(48000, 500).subarray(0, 44));
    await expect(studio.sample(file(big, "big.wav"))).rejects.toThrow("click");
    // A .wav name goes to the strict reader even without its header; other files to the platform's decoder.
    const junk = new TextEncoder().encode("ID3 not a sound at all");
    await expect(studio.sample(file(junk, "song.WAV"))).rejects.toThrow("Invalid click sample");
    await expect(studio.sample(file(junk, "song.mp3"))).rejects.toThrow("Invalid click sample");
    expect(await studio.start(defaultPattern())).toBe(true);
    await expect(studio.sample(file(toneWav(48000, 500), "a.wav"))).rejects.toThrow("click");
    // Nothing refused was kept: the one entry is the click stored now.
    await own.storeClick(clickTextOfFile(newCore(), toneWav(48000, 500)));
    expect(await storedEntries()).toBe(1);
  });

  test("a preview sounds the stored clip once at 0.45, not during a run; a missing click fails it", async () => {
    const { studio, web } = studioWith();
    web.rate = 44100;
    const key = await studio.sample(file(toneWav(48000, 700), "tone.aif.wav"));
    await studio.previewClick(key);
    expect(web.sounds).toHaveLength(1);
    const played = web.sounds[0];
    expect(played?.gain).toBe(0.45);
    expect(Array.from(played?.clip ?? [])).toEqual(Array.from(own.clickClip(newCore(), await own.loadClick(key), 44100)));
    expect(studio.tones).toBe(1);
    played?.end();
    expect(studio.tones).toBe(0);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await expect(studio.previewClick("5".repeat(64))).rejects.toThrow("Invalid click sample");
    expect(await studio.start(defaultPattern())).toBe(true);
    await studio.previewClick(key);
    expect(web.sounds).toHaveLength(1);
  });

  test("the mix moves the shares of a playing backing track only", async () => {
    const { studio, web } = studioWith();
    studio.mix(1, 1);
    expect(await studio.start(defaultPattern())).toBe(true);
    studio.mix(1, 1);
    expect(web.mixes).toEqual([]);
    studio.stop();
    const backing = { channels: [new Float32Array(4800)], frames: 4800, repeat: true, level: 0.82, click: 0.68 };
    expect(await studio.start(defaultPattern(), { backing, offset: 0.08 })).toBe(true);
    studio.mix(0.5, 0.25);
    expect(web.mixes).toEqual([[0.56 * 0.5, 0.42 * 0.25]]);
  });
});
