import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { buildPacket, packSong } from "../src/model/packet";
import { defaultPattern, type MapRow, type Pattern } from "../src/model/pattern";

const key = "c".repeat(64);
const pattern = (fields: Partial<Pattern>): Pattern => ({ ...defaultPattern(), ...fields });

describe("packSong", () => {
  test("the default pattern is the engine's default song", () => {
    const file = new URL("../../core/songs/default-pattern.json", import.meta.url);
    expect(buildPacket(defaultPattern())).toEqual(JSON.parse(readFileSync(file, "utf8")));
  });

  test("grid and arm carry every field in engine units", () => {
    const song = packSong(
      pattern({
        bpm: 97.3,
        groups: [3, 3],
        den: 8,
        unit: 1.5,
        div: 4,
        swing: 62,
        count: 2,
        poly: "16:15",
        gap: 3,
        random: 20,
        seed: 4294967295,
        ramp: -30,
        every: 7,
        limit: 60.5,
        end: 100000,
        tracks: [{ steps: [2, 1, 1, 2, 1, 1], sound: 49, gain: 0.25 }],
      }),
    );
    expect(song.grid).toEqual([973, 6, 4 / 8 / 1.5, 4, 62, 2, 16, 15, 3, 20, 4294967295]);
    expect(song.arm).toEqual([-300, 7, 605, 0, 100000]);
    expect(song.rows).toEqual([[0, 49, 0.25, 2 + 1 * 4 + 1 * 16 + 2 * 64 + 1 * 256 + 1 * 1024, 0]]);
    expect(song.map).toEqual([]);
  });

  test("32 steps fill both words, two bits per step", () => {
    const steps = [...new Array<number>(16).fill(2), 1, ...new Array<number>(14).fill(0), 2];
    const song = packSong(pattern({ groups: [16, 16], tracks: [{ steps, sound: 3, gain: 1 }] }));
    expect(song.rows[0]).toEqual([0, 3, 1, 2863311530, 1 + 2 * 4 ** 15]);
  });

  test("the own click packs as itself only with its sample", () => {
    const tracks = [
      { steps: [2, 1, 1, 1], sound: 7, gain: 1 },
      { steps: [0, 1, 0, 1], sound: 50, gain: 0.5 },
    ];
    expect(packSong(pattern({ tracks })).rows.map((row) => row[1])).toEqual([7, 0]);
    expect(packSong(pattern({ tracks, sampleKey: key })).rows.map((row) => row[1])).toEqual([7, 50]);
  });

  test("a map becomes bar rows and tempo points, and row 0 plays the map's accents", () => {
    const map: MapRow[] = [
      [0, 100, 3, 4],
      [4, 80.5, 6, 8, [[3.25, 90], [5.000000001, 70.1]]],
      [9, 132, 32, 16],
    ];
    const song = packSong(
      pattern({
        map,
        accents: [[3], [3, 2, 1], [31, 1]],
        tracks: [
          { steps: [2, 1, 1, 1], sound: 0, gain: 0.9 },
          { steps: [0, 1, 0, 1], sound: 30, gain: 0.5 },
        ],
      }),
    );
    expect(song.rows).toEqual([
      [0, 0, 0.9, 1431655766, 1431655765],
      [1, 30, 0.5, 4 + 64, 0],
    ]);
    expect(song.map).toEqual([
      [0, 0, 1000, 3, 4, 1],
      [1, 4, 805, 6, 8, 0b101001],
      [2, 4, 900, 0, 3, 250000000],
      [3, 4, 701, 0, 5, 1],
      [4, 9, 1320, 32, 16, 1 | (1 << 31)],
    ]);
    expect(song.map[4]?.[5]).toBe(-2147483647);
    expect(song.arm[3]).toBe(5);
    expect(packSong(pattern({ map })).map[1]?.[5]).toBe(1);
  });
});

describe("buildPacket", () => {
  test("lays out level, grid, rows, arm and map", () => {
    const map: MapRow[] = [[0, 90, 2, 4, [[1.5, 60]]]];
    const song = pattern({ mute: true, volume: 0.5, map, groups: [2], tracks: [{ steps: [2, 1], sound: 1, gain: 1 }] });
    expect(buildPacket(song)).toEqual([
      0,
      ...[1200, 2, 1, 1, 50, 0, 0, 1, 0, 0, 12345],
      1,
      ...[0, 1, 1, 1431655766, 1431655765],
      ...[0, 4, 1600, 2, 0],
      ...[0, 0, 900, 2, 4, 1],
      ...[1, 0, 600, 0, 1, 500000000],
    ]);
    expect(buildPacket(pattern({ volume: 0.3 }))?.[0]).toBe(0.3);
  });

  test("a setlist is its songs in order", () => {
    const file = new URL("../../core/songs/default-pattern.json", import.meta.url);
    const defaultSong = JSON.parse(readFileSync(file, "utf8")) as number[];
    const songs = [pattern({ bpm: 60 }), pattern({ bpm: 70, mute: true }), pattern({ bpm: 80 })];
    expect(buildPacket(defaultPattern(), songs)).toEqual([
      ...[0.78, 600, ...defaultSong.slice(2)],
      ...[0, 700, ...defaultSong.slice(2)],
      ...[0.78, 800, ...defaultSong.slice(2)],
    ]);
    expect(buildPacket(defaultPattern(), new Array<Pattern>(128).fill(defaultPattern()))).toEqual(
      new Array<number[]>(128).fill(defaultSong).flat(),
    );
  });

  test.each<[string, Pattern, readonly Pattern[] | undefined]>([
    ["an empty setlist", defaultPattern(), []],
    ["129 songs", defaultPattern(), new Array<Pattern>(129).fill(defaultPattern())],
    ["the own click", pattern({ sampleKey: key, tracks: [{ steps: [2, 1, 1, 1], sound: 50, gain: 1 }] }), undefined],
    [
      "the own click in one setlist song",
      defaultPattern(),
      [defaultPattern(), pattern({ sampleKey: key, tracks: [{ steps: [2, 1, 1, 1], sound: 50, gain: 1 }] })],
    ],
  ])("builds no packet for %s", (_, song, program) => {
    expect(buildPacket(song, program)).toBeNull();
  });
});
