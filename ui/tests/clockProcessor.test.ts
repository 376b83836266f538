// The processor's own rules beyond rendering: frame correction, jumps and the ensemble phase.
import { describe, expect, test } from "vitest";
import { ClockProcessor } from "../src/audio/processor/clockProcessor";
import { synthesiseBank } from "../src/audio/engineExports";
import type { ClockMessage, SongConfig } from "../src/audio/messages";
import { packSong } from "../src/model/packet";
import { defaultPattern, type Pattern } from "../src/model/pattern";
import { newCore } from "./audio/nodeCore";

const rate = 48000;
const bank = synthesiseBank(newCore(), rate);

function clockWith(start: ClockMessage) {
  const messages: number[][] = [];
  const clock = new ClockProcessor(newCore(), rate, bank, (message) => messages.push(Array.from(message)));
  clock.handle(start);
  const block = new Float32Array(128);
  return { clock, messages, block, play: (reported: number) => clock.process(reported, block, undefined, undefined) };
}

const single = (pattern: Pattern = defaultPattern()): ClockMessage => ({ ...packSong(pattern), run: 1, start: 0 });
const stepTimes = (messages: number[][]) => messages.filter((m) => m[0] === 1).map((m) => Math.round((m[1] as number) * rate));

describe("frame correction", () => {
  test.each([
    // A repeated report is moved on by one block, so steps stay on their frames.
    { name: "repeated report", reports: (k: number) => (k === 100 ? 99 : k) * 128, second: 24000 },
    // A gap is real time lost and stays visible.
    { name: "gap of two blocks", reports: (k: number) => (k >= 100 ? k + 2 : k) * 128, second: 24000 + 256 },
  ])("$name", ({ reports, second }) => {
    const { messages, play } = clockWith(single());
    for (let k = 0; k < 200; k += 1) play(reports(k));
    expect(stepTimes(messages)).toEqual([0, second]);
  });
});

describe("jumps inside a setlist", () => {
  const songs = [
    { ...defaultPattern(), end: 4 },
    { ...defaultPattern(), bpm: 60, end: 4 },
    { ...defaultPattern(), bpm: 90, end: 4 },
  ];
  const program: SongConfig[] = songs.map((song) => ({ ...packSong(song), level: 1 }));
  const start: ClockMessage = { ...(program[0] as SongConfig), run: 6, start: 0, program };

  test("a jump of the run to one of its songs starts that song from its beginning at the next block", () => {
    const { clock, messages, play } = clockWith(start);
    for (let k = 0; k < 10; k += 1) play(k * 128);
    for (const ignored of [{ jump: 2, run: 5 }, { jump: 3, run: 6 }, { jump: -1, run: 6 }, { jump: 1.5, run: 6 }]) {
      clock.handle(ignored);
    }
    expect(messages.filter((m) => m[0] === 5)).toEqual([]);
    clock.handle({ jump: 2, run: 6 });
    expect(messages.at(-1)).toEqual([5, 1280 / rate, 2, 0, 0, 0, 6]);
    play(10 * 128);
    expect(messages.at(-1)).toEqual([1, 1280 / rate, 0, 0, 60 / 90, 90, 6]);
  });

  test("a jump without a setlist or after a stop does nothing", () => {
    for (const setup of [single(), start]) {
      const { clock, messages, play } = clockWith(setup);
      play(0);
      clock.handle({ stop: true });
      clock.handle({ jump: 1, run: setup.run });
      clock.handle({ jump: 1, run: 0 });
      play(128);
      expect(messages.filter((m) => m[0] === 5)).toEqual([]);
    }
  });
});

test("the ensemble phase moves the clock only for a paired run, by at most a millisecond", () => {
  const times = (paired: boolean, phase: number, run = 1) => {
    const { clock, messages, play } = clockWith({ ...single(), paired });
    play(0);
    clock.handle({ phase, run });
    for (let k = 1; k < 200; k += 1) play(k * 128);
    return stepTimes(messages);
  };
  expect(times(true, 0.0005)).toEqual([0, 24024]);
  expect(times(true, -0.5)).toEqual([0, 23952]);
  expect(times(false, 0.0005)).toEqual([0, 24000]);
  expect(times(true, 0.0005, 2)).toEqual([0, 24000]);
  expect(times(true, Number.NaN)).toEqual([0, 24000]);
});

test("a stop silences the click and ends the run's messages", () => {
  const { clock, messages, block, play } = clockWith(single());
  for (let k = 0; k < 4; k += 1) play(k * 128);
  clock.handle({ stop: true });
  const count = messages.length;
  for (let k = 4; k < 400; k += 1) {
    play(k * 128);
    expect(block.every((sample) => sample === 0)).toBe(true);
  }
  expect(messages.length).toBe(count);
});

test("a run without a clip is silent on slot 50, whatever an earlier run or song played there", () => {
  const own = { ...defaultPattern(), sampleKey: "a".repeat(64), tracks: [{ steps: [2, 1, 1, 1], sound: 50, gain: 1 }] };
  const clip = new Float32Array(8192).fill(0.5, 0, 64);
  const { clock, block, play } = clockWith({ ...single(own), clip });
  play(0);
  expect(block[0]).not.toBe(0);
  clock.handle({ stop: true });
  clock.handle({ ...single(own), run: 2, start: 1 });
  const heard = (from: number, blocks: number) => {
    let loudest = 0;
    for (let k = from; k < from + blocks; k += 1) {
      play(k * 128);
      loudest = Math.max(loudest, ...Array.from(block, Math.abs));
    }
    return loudest;
  };
  expect(heard(375, 400)).toBe(0);
  // In a setlist, a song whose clip could not be loaded does not sound the song before it.
  const songs: SongConfig[] = [
    { ...packSong({ ...own, end: 1 }), level: 1, clip },
    { ...packSong({ ...own, end: 1 }), level: 1 },
  ];
  const setlist = clockWith({ ...(songs[0] as SongConfig), run: 1, start: 0, program: songs });
  let first = 0;
  for (let k = 0; k < 8; k += 1) {
    setlist.play(k * 128);
    first = Math.max(first, ...Array.from(setlist.block, Math.abs));
  }
  expect(first).toBeGreaterThan(0);
  let second = 0;
  for (let k = 8; k < 1500; k += 1) {
    setlist.play(k * 128);
    if (k * 128 >= 96000) second = Math.max(second, ...Array.from(setlist.block, Math.abs));
  }
  expect(second).toBe(0);
});

test("the input: the level every 16384 frames with its noise floor, and the full ring in pitch mode", () => {
  const messages: (number[] | Float32Array)[] = [];
  const clock = new ClockProcessor(newCore(), rate, bank, (message) =>
    messages.push(message instanceof Float32Array ? message.slice() : Array.from(message)),
  );
  clock.handle({ input: 2, ticket: 4 });
  const block = new Float32Array(128);
  const input = Float32Array.from({ length: 128 }, (_, i) => (i % 2 === 0 ? 0.1 : -0.1));
  for (let k = 0; k < 160; k += 1) clock.process(k * 128, block, undefined, input);
  const levels = messages.filter((m): m is number[] => Array.isArray(m));
  const rings = messages.filter((m): m is Float32Array => m instanceof Float32Array);
  let floor = 0.002;
  const floors = Array.from({ length: 160 }, () => (floor += (0.1 - floor) * 0.003));
  expect(levels).toHaveLength(2);
  expect(levels[0]?.slice(0, 4)).toEqual([4, 0, expect.closeTo(floors[0] as number, 9), expect.closeTo(0.1, 7)]);
  expect(levels[1]?.[1]).toBe(16384 / rate);
  expect(levels[1]?.[2]).toBeCloseTo(floors[128] as number, 9);
  expect(rings).toHaveLength(5);
  expect(rings.every((ring) => ring.length === 4096 && ring[0] === Math.fround(0.1) && ring[1] === Math.fround(-0.1))).toBe(true);
});
