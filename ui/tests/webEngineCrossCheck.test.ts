// The audio-thread processor's song logic over core.wasm and the native engine are one engine: the
// same songs give the same samples and the same step, song and end events at 48000 Hz.
import { afterAll, beforeAll, expect, test } from "vitest";
import { buildPacket, packSong } from "../src/model/packet";
import { defaultPattern, type Pattern } from "../src/model/pattern";
import { playClock, songsOf } from "./audio/nodeCore";
import { Renderer } from "./engine/renderer";

const rate = 48000;
const seconds = 9;

const word = (steps: readonly number[], from: number): number =>
  steps.slice(from, from + 16).reduce((sum, level, k) => sum + level * 4 ** k, 0);

interface RawSong {
  level?: number;
  bpm?: number;
  steps?: number;
  unit?: number;
  div?: number;
  swing?: number;
  count?: number;
  poly?: readonly [number, number];
  gap?: number;
  random?: number;
  seed?: number;
  rows?: readonly (readonly [number, number, readonly number[]])[];
  ramp?: number;
  every?: number;
  limit?: number;
  end?: number;
  map?: readonly (readonly number[])[];
}

// Packet values written out by hand, so every engine field is reached, not only what the model makes.
function song(fields: RawSong = {}): number[] {
  const { level = 1, bpm = 120, steps = 4, unit = 1, div = 1, swing = 50, count = 0, poly = [0, 1] } = fields;
  const { gap = 0, random = 0, seed = 12345, rows = [[0, 0.9, [2, 1, 1, 1]]], ramp = 0, every = 4 } = fields;
  const { limit = 160, end = 0, map = [] } = fields;
  const values = [level, bpm * 10, steps, unit, div, swing, count, poly[0], poly[1], gap, random, seed, rows.length];
  rows.forEach(([sound, gain, levels], r) => values.push(r, sound, gain, word(levels, 0), word(levels, 16)));
  values.push(ramp * 10, every, limit * 10, map.length, end);
  map.forEach((row, j) => values.push(j, ...row));
  return values;
}

const mapped: Pattern = {
  ...defaultPattern(),
  volume: 1,
  count: 1,
  tracks: [
    { steps: [2, 1, 1, 1], sound: 3, gain: 0.9 },
    { steps: [0, 1, 0, 1], sound: 31, gain: 0.6 },
  ],
  map: [
    [0, 120, 4, 4],
    [1, 133, 3, 8, [[1.5, 90]]],
    [2, 150, 7, 8],
    [4, 95, 3, 4, [[0.25, 190], [2, 70]]],
  ],
  accents: [[4], [3], [2, 2, 3], [3]],
};

// Each case: the packet for the native engine, and the configurations the interface posts.
const cases: Record<string, { packet: number[]; single?: Pattern }> = {
  "count-in and accents": { packet: song({ count: 2, rows: [[3, 0.9, [2, 1, 2, 1]], [31, 0.6, [0, 1, 0, 1]]] }) },
  "swing and subdivision": { packet: song({ div: 2, swing: 66, rows: [[12, 1, [2, 1, 1, 1]]] }) },
  triplets: { packet: song({ div: 3, bpm: 97.3, rows: [[40, 1, [2, 0, 1, 1]]] }) },
  "polyrhythm 5:4 in 7/8": {
    packet: song({ steps: 7, unit: 0.5, poly: [5, 4], rows: [[0, 1, [2, 1, 2, 1, 2, 1, 1]]] }),
  },
  "silent bars and random rests": { packet: song({ gap: 3, random: 35, seed: 99 }) },
  "speed trainer": { packet: song({ bpm: 180, ramp: 7, every: 1, limit: 230, div: 4 }) },
  "map with tempo points": {
    packet: song({
      map: [
        [0, 1200, 4, 4, 0b1010],
        [1, 1330, 0, 1, 500000000],
        [1, 800, 0, 3, 250000000],
        [2, 1500, 7, 8, 0b100100],
        [3, 950, 3, 4, 0],
        [3, 1900, 0, 2, 0],
      ],
    }),
  },
  "speed trainer after tempo points": {
    packet: song({
      ramp: -4.5,
      every: 1,
      limit: 60,
      map: [
        [0, 1200, 4, 4, 0],
        [0, 1830, 0, 1, 0],
        [1, 1000, 3, 4, 0],
        [1, 1400, 0, 2, 500000000],
      ],
    }),
  },
  "dense 400 bpm sixty-fourths": {
    packet: song({
      bpm: 400,
      unit: 0.0625,
      div: 8,
      poly: [16, 1],
      steps: 32,
      rows: Array.from({ length: 16 }, (_, r) => [r * 3, 1, Array<number>(32).fill(2)] as const),
    }),
  },
  "two-song setlist with end bars": {
    packet: [
      ...song({ level: 0.8, end: 2, count: 1 }),
      ...song({ level: 0.5, bpm: 77, end: 3, div: 2, rows: [[20, 1, [2, 1, 1]]], steps: 3 }),
    ],
  },
  "a modelled map with tempo points and a count-in": { packet: buildPacket(mapped) ?? [], single: mapped },
};

let renderer: Renderer;
beforeAll(async () => {
  renderer = await Renderer.open();
});
afterAll(async () => {
  await renderer?.close();
});

test.each(Object.entries(cases))("%s: every sample and event as the native engine", async (name, { packet, single }) => {
  const native = await renderer.renderSamples(name, packet, seconds);
  const songs = songsOf(packet);
  // A single song plays at level 1 behind the gain node; a setlist carries its levels.
  const start = single
    ? { ...packSong(single), run: 7, start: 0 }
    : songs.length === 1
      ? { ...(songs[0] as (typeof songs)[0]), level: undefined, run: 7, start: 0 }
      : { ...(songs[0] as (typeof songs)[0]), run: 7, start: 0, program: songs };
  if (songs.length === 1) expect(songs[0]?.level).toBe(1);
  const web = playClock(start, seconds * rate);

  let worst = 0;
  let sounding = 0;
  for (let f = 0; f < native.samples.length; f += 1) {
    worst = Math.max(worst, Math.abs((native.samples[f] as number) - (web.click[f] as number)));
    if (native.samples[f] !== 0) sounding += 1;
  }
  expect(sounding, "the case makes sound").toBeGreaterThan(1000);
  expect(worst, "largest sample difference").toBeLessThanOrEqual(1e-6);
  expect(web.click.subarray(native.samples.length).every((sample) => sample === 0)).toBe(true);
  expect(web.messages.every((message) => message[6] === 7)).toBe(true);
  expect(web.messages.map((message) => message.slice(0, 6))).toEqual(native.events);
});
