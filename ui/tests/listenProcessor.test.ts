// The processor's listening path over the real core.wasm: its onset messages equal veltano-listen's
// for the same input at every kind of device rate (with the ticket in force), modes 0/1/2 do their own work, level reports keep
// their period, and the own click of slot 50 is learned when it arrives.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { eventKind, onsetField } from "../src/audio/engineEvents";
import { ownClickSlot, slotSamples, synthesiseBank } from "../src/audio/engineExports";
import type { ClockMessage } from "../src/audio/messages";
import { ClockProcessor } from "../src/audio/processor/clockProcessor";
import { packSong } from "../src/model/packet";
import { defaultPattern } from "../src/model/pattern";
import { nativeOnsets, performance } from "./audio/listenFixtures";
import { newCore } from "./audio/nodeCore";

const quantum = 128;
const banks = new Map<number, Float32Array>();
const bankAt = (rate: number) => {
  const bank = banks.get(rate) ?? synthesiseBank(newCore(), rate);
  banks.set(rate, bank);
  return bank;
};

interface Heard {
  readonly onsets: number[][];
  readonly levels: number[][];
  readonly frames: number[];
  readonly clock: ClockProcessor;
}

/** Feeds `samples` to a processor as its microphone in quanta, handling `messages` at their frames. */
function hear(samples: Float32Array, rate: number, messages: readonly (readonly [number, ClockMessage])[]): Heard {
  const heard: Heard = { onsets: [], levels: [], frames: [], clock: undefined as unknown as ClockProcessor };
  let frame = 0;
  const clock = new ClockProcessor(newCore(), rate, bankAt(rate), (message) => {
    if (message.length === 4096) heard.frames.push(frame);
    else if (message[0] === eventKind.onset) heard.onsets.push(Array.from(message));
    else if (message[0] === eventKind.level) heard.levels.push(Array.from(message));
  });
  const click = new Float32Array(quantum);
  for (; frame < samples.length; frame += quantum) {
    for (const [at, message] of messages) if (at === frame) clock.handle(message);
    clock.process(frame, click, undefined, samples.subarray(frame, frame + quantum));
  }
  return { ...heard, clock };
}

let folder = "";
beforeAll(async () => {
  folder = await mkdtemp(join(tmpdir(), "veltano-listen-processor-"));
});
afterAll(async () => {
  await rm(folder, { recursive: true, force: true });
});

const withTicket = (onsets: number[][], ticket: number) => onsets.map((m) => m.map((v, i) => (i === onsetField.ticket ? ticket : v)));

describe("onset messages", () => {
  test.each([
    ["Piano", 48000, 1, 7],
    ["Guitar", 48000, 2, 1],
    ["Drums", 44100, 3, 2],
    ["Violin", 96000, 4, 11],
    ["Bass", 88200, 5, 3],
    ["Voice", 192000, 6, 5],
    ["Guitar", 176400, 7, 9],
  ] as const)("%s at %d Hz: veltano-listen's messages, carrying the ticket in force", async (instrument, rate, seed, ticket) => {
    const samples = performance(rate, seed);
    const native = await nativeOnsets(samples, rate, instrument, folder);
    expect(native.length).toBeGreaterThanOrEqual(4);
    const { onsets } = hear(samples, rate, [[0, { input: 1, instrument, ticket }]]);
    expect(onsets).toEqual(withTicket(native, ticket));
  });

  test("while a song plays, onsets are the same as without one", async () => {
    const rate = 48000;
    const samples = performance(rate, 1);
    const native = await nativeOnsets(samples, rate, "Piano", folder);
    const start: ClockMessage = { ...packSong(defaultPattern()), run: 3, start: 0, input: 1, instrument: "Piano", ticket: 5 };
    expect(hear(samples, rate, [[0, start]]).onsets).toEqual(withTicket(native, 5));
  });

  test("a new ticket mid-way: later onsets carry it, none carries a ticket not in force", () => {
    const rate = 48000;
    const samples = performance(rate, 2);
    const switchAt = 1.5 * rate - ((1.5 * rate) % quantum);
    const { onsets } = hear(samples, rate, [
      [0, { input: 1, instrument: "Guitar", ticket: 1 }],
      [switchAt, { input: 1, instrument: "Guitar", ticket: 2 }],
    ]);
    const tickets = onsets.map((m) => [(m[onsetField.time] as number) < switchAt / rate ? 1 : 2, m[onsetField.ticket]]);
    expect(new Set(tickets.map(([, t]) => t))).toEqual(new Set([1, 2]));
    for (const [expected, actual] of tickets) expect(actual).toBe(expected);
  });
});

describe("modes", () => {
  const rate = 48000;
  const samples = performance(rate, 5);

  test.each([
    { mode: 0, onsets: false, frames: 0, levels: 0 },
    { mode: 1, onsets: true, frames: 0, levels: Math.ceil(samples.length / 16384) },
    { mode: 2, onsets: false, frames: Math.floor(samples.length / 4096), levels: Math.ceil(samples.length / 16384) },
  ])("mode $mode", ({ mode, onsets, frames, levels }) => {
    const heard = hear(samples, rate, [[0, { input: mode, instrument: "Piano", ticket: 1 }]]);
    expect(heard.onsets.length > 0).toBe(onsets);
    expect(heard.frames).toEqual(Array.from({ length: frames }, (_, k) => (k + 1) * 4096 - quantum));
    expect(heard.levels.map((m) => Math.round((m[1] as number) * rate))).toEqual(
      Array.from({ length: levels }, (_, k) => k * 16384),
    );
  });

  test("a posted pitch frame holds the last 4096 input samples", () => {
    const frames: Float32Array[] = [];
    const clock = new ClockProcessor(newCore(), rate, bankAt(rate), (message) => {
      if (message.length === 4096) frames.push(message.slice() as Float32Array);
    });
    clock.handle({ input: 2, ticket: 1 });
    for (let frame = 0; frame < 8192; frame += quantum) clock.process(frame, new Float32Array(quantum), undefined, samples.subarray(frame, frame + quantum));
    expect(frames.map((f) => Array.from(f))).toEqual([Array.from(samples.subarray(0, 4096)), Array.from(samples.subarray(4096, 8192))]);
  });

  test("mode 0 after listening stops every message", () => {
    const heard = hear(samples, rate, [
      [0, { input: 1, instrument: "Drums", ticket: 1 }],
      [1024 * quantum, { input: 0 }],
    ]);
    expect(heard.levels.at(-1)?.[1]).toBeLessThan((1024 * quantum) / rate);
    expect(heard.onsets.every((m) => (m[1] as number) < (1024 * quantum) / rate)).toBe(true);
  });
});

describe("noise floor", () => {
  const rate = 48000;
  // A steady tone of RMS 0.1 after a quiet start: the floor falls fast and rises slowly.
  const tone = Float32Array.from({ length: rate * 4 }, (_, i) => (i < rate ? 0.0005 : 0.1 * Math.SQRT2) * Math.sin((2 * Math.PI * 375 * i) / rate));

  test("starts at 0.002, sinks towards a quiet input and climbs slowly towards a loud one", () => {
    const { levels } = hear(tone, rate, [[0, { input: 1, instrument: "Piano", ticket: 1 }]]);
    const floorAt = (seconds: number) => levels.filter((m) => (m[1] as number) <= seconds).at(-1)?.[2] as number;
    const first = levels[0] as number[];
    expect(first[3]).toBeCloseTo(0.0005 / Math.SQRT2, 5);
    expect(first[2]).toBeCloseTo(0.002 + ((first[3] as number) - 0.002) * 0.05, 12);
    expect(floorAt(0.99)).toBeLessThan(0.0006);
    // 0.3 % of the way up per block: about a third of the way after 137 blocks.
    const rising = levels.find((m) => (m[1] as number) > 1.1) as number[];
    const blocks = Math.round(((rising[1] as number) - 1) * rate) / quantum + 1;
    expect(rising[2]).toBeCloseTo(0.1 * (1 - 0.997 ** blocks), 3);
    expect(floorAt(3.9)).toBeCloseTo(0.1, 2);
    expect(levels.filter((m) => (m[1] as number) > 1.1).every((m) => Math.abs((m[3] as number) - 0.1) < 0.002)).toBe(true);
  });

  test("a new configuration sets the floor back to 0.002", () => {
    const reconfigureAt = 2 * rate;
    const { levels } = hear(tone, rate, [
      [0, { input: 1, instrument: "Piano", ticket: 1 }],
      [reconfigureAt, { input: 1, instrument: "Piano", ticket: 2 }],
    ]);
    const next = levels.find((m) => Math.round((m[1] as number) * rate) >= reconfigureAt) as number[];
    const sinceReset = Math.round((next[1] as number) * rate) - reconfigureAt;
    expect(next[2]).toBeLessThan(0.002 + 0.1 * (1 - 0.997 ** (sinceReset / quantum + 1)) + 1e-6);
  });
});

describe("the own click", () => {
  const rate = 48000;
  const bank = bankAt(rate);
  const slot = 23;
  const clip = bank.slice(slot * slotSamples, (slot + 1) * slotSamples);
  const input = new Float32Array(rate);
  input.set(clip.map((v) => 0.5 * v), 0.25 * rate);

  test.each([
    { name: "sent as samples", messages: [[0, { samples: clip }]] as [number, ClockMessage][] },
    { name: "carried by a start", messages: [[0, { ...packSong(defaultPattern()), run: 2, start: 0, clip }]] as [number, ClockMessage][] },
  ])("$name: its echo is as similar to reference 50 as to the bank slot it came from", ({ messages }) => {
    const { onsets } = hear(input, rate, [...messages, [0, { input: 1, instrument: "Piano", ticket: 1 }]]);
    expect(onsets.length).toBe(1);
    const onset = onsets[0] as number[];
    expect(onset[onsetField.similarity + ownClickSlot]).toBe(onset[onsetField.similarity + slot]);
    expect(onset[onsetField.similarity + slot]).toBeGreaterThan(0.9);
  });

  test("without one, reference 50 is silent and matches nothing", () => {
    const { onsets } = hear(input, rate, [[0, { input: 1, instrument: "Piano", ticket: 1 }]]);
    expect(onsets.length).toBe(1);
    expect(onsets[0]?.[onsetField.similarity + ownClickSlot] ?? 0).toBeLessThan(0.5);
  });
});

describe("quanta the capture path copied", () => {
  const rate = 48000;
  const samples = performance(rate, 3);
  const listen: ClockMessage = { input: 1, instrument: "Drums", ticket: 1 };
  const quantumAt = (k: number) => samples.subarray(k * quantum, (k + 1) * quantum);
  const steady = (block: Float32Array) => block.every((sample) => sample === block[0]);
  /** The performance with each listed quantum handed over twice, as a capture path that ran dry does. */
  const withCopies = (copied: readonly number[]) => {
    const blocks: Float32Array[] = [];
    for (let k = 0; k * quantum < samples.length; k += 1) {
      blocks.push(quantumAt(k));
      for (const c of copied) if (c === k) blocks.push(quantumAt(k));
    }
    const out = new Float32Array(blocks.length * quantum);
    blocks.forEach((block, k) => out.set(block, k * quantum));
    return out;
  };
  const clean = hear(samples, rate, [[0, listen]]).onsets;
  const quanta = Array.from({ length: samples.length / quantum }, (_, k) => k);
  const sounding = quanta.filter((k) => !steady(quantumAt(k)));
  /** Sounding quanta at these shares of the sounding ones. */
  const at = (...shares: number[]) => shares.map((share) => sounding[Math.floor(share * sounding.length)] as number);

  test.each([
    ["one copy early on", at(0.02)],
    ["copies through the run, of neighbours among them", [...at(0.1, 0.35, 0.8, 0.97), (at(0.35)[0] as number) + 1]],
  ])("%s: the onsets are the clean stream's, on its own timeline", (_, copied) => {
    expect(clean.length).toBeGreaterThanOrEqual(4);
    expect(hear(withCopies(copied), rate, [[0, listen]]).onsets).toEqual(clean);
  });

  test("repeated digital silence is the microphone's own and keeps its place", () => {
    // Silence away from every onset, so that each onset's place against it is plain.
    const away = (k: number) => clean.every((m) => Math.abs((m[onsetField.time] as number) * rate - k * quantum) > 0.25 * rate);
    const silent = quanta.filter((k) => steady(quantumAt(k)) && away(k));
    expect(silent.length).toBeGreaterThan(2);
    // Each silent quantum twice more, so that the picker's hop grid (two quanta) stays where it was.
    const heard = hear(withCopies(silent.flatMap((k) => [k, k])), rate, [[0, listen]]).onsets;
    // Every onset comes later by the silence added before it.
    const added = (time: number) => silent.filter((k) => k * quantum < time * rate).length * 2 * quantum;
    expect(heard.length).toBe(clean.length);
    heard.forEach((message, i) => {
      const expected = clean[i] as number[];
      expect(Math.round(((message[onsetField.time] as number) - (expected[onsetField.time] as number)) * rate)).toBe(
        added(expected[onsetField.time] as number),
      );
    });
  });

  test("a periodic input repeats its quanta on purpose and keeps its place", () => {
    // A tone whose period is one quantum, 64 quanta long, and a silence (the hop grid stays) before the performance.
    const period = Float32Array.from({ length: quantum }, (_, i) => 0.05 * Math.sin((2 * Math.PI * i) / quantum));
    const tone = Float32Array.from({ length: 64 * quantum }, (_, i) => period[i % quantum] as number);
    const lead = tone.length + 128 * quantum;
    const stream = new Float32Array(lead + samples.length);
    stream.set(tone);
    stream.set(samples, lead);
    const times = hear(stream, rate, [[0, listen]]).onsets.map((m) => Math.round((m[onsetField.time] as number) * rate));
    const moved = clean.map((m) => Math.round((m[onsetField.time] as number) * rate) + lead);
    expect(times).toEqual(expect.arrayContaining(moved));
  });

  test("a microphone opened again starts on its frames, whatever the last one copied", () => {
    const stream = withCopies(at(0.05, 0.1, 0.3));
    const reopen = 900 * quantum;
    const reopened = hear(stream, rate, [[0, listen], [reopen, { input: 0 }], [reopen + quantum, listen]]).onsets;
    const fresh = hear(stream, rate, [[reopen + quantum, listen]]).onsets;
    expect(fresh.length).toBeGreaterThan(0);
    expect(reopened.slice(-fresh.length)).toEqual(fresh);
  });
});
