// Every packet the interface builds must be accepted by the native engine, and the steps the engine
// reports must fall where the model says: bar lengths, tempi and tempo points.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { catalogue, catalogueKinds, catalogueSizes } from "../src/model/catalogue";
import { buildPacket } from "../src/model/packet";
import { defaultPattern, roundTempo, validatePattern, type MapRow, type Pattern } from "../src/model/pattern";
import { endEvent, songEvent, songTimeline, stepEvent } from "./engine/expectedEvents";
import { Renderer, type EngineEvent, type Rendered } from "./engine/renderer";
import { trainerCases } from "./engine/trainerCases";

const frame = 1 / 48000;

let renderer: Renderer;
beforeAll(async () => {
  renderer = await Renderer.open();
});
afterAll(async () => {
  await renderer?.close();
});

interface Expectation {
  readonly events: EngineEvent[];
  readonly seconds: number;
}

/** A setlist's songs one after another; each song but the last must end by itself. */
function expectSongs(songs: readonly Pattern[], bars: number): Expectation {
  const events: EngineEvent[] = [];
  let start = 0;
  for (const [index, song] of songs.entries()) {
    if (index > 0) events.push([songEvent, start, index, 0, 0, 0]);
    const timeline = songTimeline(song, bars, start);
    events.push(...timeline.events);
    start = timeline.stop;
    const last = index === songs.length - 1;
    if (!last && !timeline.ended) throw new Error(`song ${index} must end within ${bars} bars`);
    if (last) {
      if (timeline.ended) {
        events.push([endEvent, timeline.stop, 0, 0, 0, 0]);
        return { events, seconds: timeline.stop + 0.5 };
      }
      // Stop halfway through the last expected step, before the next one starts.
      const lastSpan = timeline.events[timeline.events.length - 1]?.[4] ?? 0;
      return { events, seconds: timeline.stop - lastSpan / 2 };
    }
  }
  throw new Error("no songs");
}

function differences(rendered: Rendered, expected: readonly EngineEvent[]): string[] {
  const found: string[] = [];
  if (rendered.dropped !== 0) found.push(`${rendered.dropped} events dropped`);
  const events = rendered.events;
  if (events.length !== expected.length) found.push(`${events.length} events, expected ${expected.length}`);
  for (let i = 0; i < Math.min(events.length, expected.length) && found.length < 4; i += 1) {
    const [kind, time, bar, beat, span, bpm] = events[i] as EngineEvent;
    const [wantKind, wantTime, wantBar, wantBeat, wantSpan, wantBpm] = expected[i] as EngineEvent;
    const where = `event ${i} (bar ${wantBar} step ${wantBeat})`;
    if (kind !== wantKind) found.push(`${where}: kind ${kind}, expected ${wantKind}`);
    else if (Math.abs(time - wantTime) > frame) found.push(`${where}: at ${time} s, expected ${wantTime} s`);
    else if (kind === songEvent && bar !== wantBar) found.push(`${where}: song ${bar}, expected ${wantBar}`);
    else if (kind === stepEvent) {
      if (bar !== wantBar || beat !== wantBeat) found.push(`${where}: reported bar ${bar} step ${beat}`);
      else if (Math.abs(span - wantSpan) > 1e-9 * wantSpan) {
        found.push(`${where}: span ${span} s, expected ${wantSpan} s`);
      }
      else if (Math.abs(bpm - wantBpm) > 1e-9) found.push(`${where}: ${bpm} BPM, expected ${wantBpm}`);
    }
  }
  return found;
}

async function crossCheck(name: string, songs: readonly Pattern[], bars: number): Promise<string[]> {
  const packet = songs.length === 1 ? buildPacket(songs[0] as Pattern) : buildPacket(defaultPattern(), songs);
  if (packet === null) return [`${name}: no packet`];
  const { events, seconds } = expectSongs(songs, bars);
  const rendered = await renderer.render(name, packet, seconds);
  return differences(rendered, events).map((difference) => `${name}: ${difference}`);
}

describe.each(catalogueKinds)("the engine plays every %s entry as the model times it", (kind) => {
  test(`${catalogueSizes[kind]} entries`, async () => {
    const entries = Array.from({ length: catalogueSizes[kind] }, (_, index) => validatePattern(catalogue(kind, index)));
    const results = await Promise.all(entries.map((entry, index) => crossCheck(`${kind}-${index}`, [entry], 3)));
    expect(results.flat()).toEqual([]);
  });
});

const pattern = (fields: Partial<Pattern>): Pattern => validatePattern({ ...defaultPattern(), ...fields });

const scoreMap: MapRow[] = [
  [0, 100, 3, 4, [[1.5, 90], [2, 120]]],
  [2, 72.5, 6, 8],
  [3, 60, 4, 4, [[0.25, 66], [1, 80], [2.999999999, 132]]],
  [5, 140, 32, 16],
  [6, 300, 5, 8, [[2.5, 250], [4, 40]]],
];

const handMade: readonly (readonly [string, readonly Pattern[], number])[] = [
  [
    "a score map with tempo points, accents and a count-in in the pattern's own meter",
    [
      pattern({
        bpm: 100,
        groups: [2, 2],
        count: 1,
        unit: 1.5,
        map: scoreMap,
        accents: [[2, 1], [3, 3], [1, 3], [31, 1], [2, 3]],
        tracks: [
          { steps: [2, 1, 2, 1], sound: 3, gain: 0.8 },
          { steps: [0, 1, 0, 2], sound: 35, gain: 0.6 },
        ],
      }),
    ],
    8,
  ],
  [
    "a long map of one-step bars",
    [
      pattern({
        map: Array.from({ length: 200 }, (_, bar): MapRow => [bar, roundTempo(40 + bar * 1.7), 1, 4]),
      }),
    ],
    200,
  ],
  [
    "a tempo point a quarter of the way through a step",
    [pattern({ map: [[0, 120, 4, 4, [[3.25, 60]]], [1, 120, 4, 4]] })],
    3,
  ],
  [
    "poly 7:5 with swung eighths over a dotted-eighth beat",
    [
      pattern({
        bpm: 133.3,
        groups: [5],
        den: 16,
        unit: 0.5,
        div: 2,
        swing: 66,
        poly: "7:5",
        tracks: [{ steps: [2, 0, 1, 1, 2], sound: 12, gain: 1 }],
      }),
    ],
    4,
  ],
  [
    "the shortest steps: 400 BPM in 32nds with swung 8-fold subdivision",
    [
      pattern({
        bpm: 400,
        groups: [8, 8, 8, 8],
        den: 32,
        unit: 2,
        div: 8,
        swing: 80,
        poly: "16:15",
        end: 3,
        tracks: [{ steps: new Array<number>(32).fill(2), sound: 49, gain: 1 }],
      }),
    ],
    4,
  ],
  [
    "the longest steps: 10 BPM half-note beats in whole notes",
    [pattern({ bpm: 10, groups: [1], den: 1, unit: 2, count: 1, tracks: [{ steps: [2], sound: 0, gain: 1 }] })],
    2,
  ],
  [
    "trainers that silence steps without moving them",
    [pattern({ bpm: 150.5, gap: 2, random: 99, seed: 0, mode: "random", poly: "3:2", div: 3, swing: 70 })],
    5,
  ],
  [
    "a setlist of three songs, each ending by itself",
    [
      pattern({ bpm: 90, end: 1, count: 2 }),
      pattern({
        bpm: 145.5,
        groups: [3, 2],
        den: 8,
        end: 2,
        mute: true,
        tracks: [{ steps: [2, 1, 1, 2, 1], sound: 20, gain: 1 }],
      }),
      pattern({ map: [[0, 70, 3, 4, [[1.5, 140]]], [1, 110, 2, 2]], end: 3 }),
    ],
    4,
  ],
];

test.each(handMade)("the engine plays %s as the model times it", async (name, songs, bars) => {
  expect(await crossCheck(name, songs, bars)).toEqual([]);
});

test("the engine keeps a tempo point from inside the last step of a row's first bar", async () => {
  const song = pattern({ map: [[0, 120, 4, 4, [[3.5, 60]]]] });
  expect(await crossCheck("last-step tempo point", [song], 3)).toEqual([]);
});

test.each(trainerCases)("the engine steps the speed trainer as the model does: $name", async ({ name, pattern, barTempi }) => {
  expect(await crossCheck(name, [pattern], barTempi.length)).toEqual([]);
});
