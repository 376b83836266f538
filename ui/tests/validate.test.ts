import { describe, expect, test } from "vitest";
import { defaultPattern, shareablePattern, validatePattern, withScore, type Pattern, type ScoreReference } from "../src/model/pattern";

const key = "0123456789abcdef".repeat(4);
const withFields = (fields: Record<string, unknown>): Record<string, unknown> => ({ ...defaultPattern(), ...fields });

describe("validatePattern", () => {
  test("accepts the default pattern and returns the value itself", () => {
    const pattern = defaultPattern();
    expect(validatePattern(pattern)).toBe(pattern);
  });

  test("carries unknown fields along", () => {
    const value = withFields({ futureField: { nested: true }, sampleKey: key });
    expect(validatePattern(value)).toBe(value);
  });

  test.each<[string, Record<string, unknown>]>([
    ["tempo 120.05", { bpm: 120.05 }],
    ["tempo as text", { bpm: "120" }],
    ["tempo 5", { bpm: 5 }],
    ["grouping sum 33", { groups: [11, 11, 11] }],
    ["empty grouping", { groups: [] }],
    ["group of 0", { groups: [0, 4] }],
    ["track of 3 steps for 4", { tracks: [{ steps: [2, 1, 1], sound: 0, gain: 0.9 }] }],
    ["step level 3", { tracks: [{ steps: [3, 1, 1, 1], sound: 0, gain: 0.9 }] }],
    ["sound 51", { tracks: [{ steps: [2, 1, 1, 1], sound: 51, gain: 0.9 }] }],
    ["gain above 1", { tracks: [{ steps: [2, 1, 1, 1], sound: 0, gain: 1.2 }] }],
    ["no tracks", { tracks: [] }],
    ["17 tracks", { tracks: Array.from({ length: 17 }, () => ({ steps: [2, 1, 1, 1], sound: 0, gain: 1 })) }],
    ["den 3", { den: 3 }],
    ["unit 3", { unit: 3 }],
    ["div 9", { div: 9 }],
    ["swing 81", { swing: 81 }],
    ["count 5", { count: 5 }],
    ["poly with a leading zero", { poly: "03:2" }],
    ["poly 17:2", { poly: "17:2" }],
    ["poly 3:0", { poly: "3:0" }],
    ["poly as a number", { poly: 3 }],
    ["mute as text", { mute: "no" }],
    ["volume 1.5", { volume: 1.5 }],
    ["unknown mode", { mode: "jam" }],
    ["limit 160.04", { limit: 160.04 }],
    ["end 100001", { end: 100001 }],
    ["every 0", { every: 0 }],
    ["gap 33", { gap: 33 }],
    ["random 100", { random: 100 }],
    ["ramp 31", { ramp: 31 }],
    ["ramp 1.5", { ramp: 1.5 }],
    ["seed -1", { seed: -1 }],
    ["seed above 32 bits", { seed: 4294967296 }],
    ["missing map", { map: undefined }],
    ["bad map", { map: [[1, 120, 4, 4]] }],
  ])("rejects %s as invalid", (_, fields) => {
    expect(() => validatePattern(withFields(fields))).toThrow(new Error("invalid"));
  });

  test.each([null, 5, "pattern", [defaultPattern()]])("rejects %j as invalid", (value) => {
    expect(() => validatePattern(value)).toThrow(new Error("invalid"));
  });

  const track = (steps: number[], sound = 0, gain = 0.9) => ({ steps, sound, gain });
  const tracks = (count: number) => Array.from({ length: count }, () => track([2, 1, 1, 1]));
  const grouped = (groups: number[]) => {
    const length = groups.reduce((a, b) => a + b, 0);
    return { groups, tracks: [track(Array.from({ length }, () => 1))] };
  };
  // Per range: its lowest and highest valid values, then the first invalid value on each side.
  test.each<[string, Record<string, unknown>[], Record<string, unknown>[]]>([
    ["bpm", [{ bpm: 10 }, { bpm: 120.1 }, { bpm: 400 }], [{ bpm: 9.9 }, { bpm: 400.1 }]],
    ["limit", [{ limit: 10 }, { limit: 400 }], [{ limit: 9.9 }, { limit: 400.1 }]],
    ["grouping sum", [grouped([1]), grouped([32]), grouped([16, 16])], [grouped([16, 17])]],
    ["group count", [grouped(new Array<number>(32).fill(1))], [grouped(new Array<number>(33).fill(1))]],
    ["den", [{ den: 1 }, { den: 32 }], [{ den: 0 }, { den: 64 }]],
    ["unit", [{ unit: 0.5 }, { unit: 2 }], [{ unit: 0.25 }, { unit: 2.5 }]],
    ["div", [{ div: 1 }, { div: 8 }], [{ div: 0 }, { div: 9 }]],
    ["swing", [{ swing: 50 }, { swing: 80 }], [{ swing: 49 }, { swing: 81 }]],
    ["count", [{ count: 0 }, { count: 4 }], [{ count: -1 }, { count: 5 }]],
    ["poly a", [{ poly: "0:1" }, { poly: "16:1" }], [{ poly: "17:1" }]],
    ["poly b", [{ poly: "3:1" }, { poly: "16:16" }], [{ poly: "3:0" }, { poly: "3:17" }]],
    ["tracks", [{ tracks: tracks(1) }, { tracks: tracks(16) }], [{ tracks: tracks(0) }, { tracks: tracks(17) }]],
    ["sound", [{ tracks: [track([2, 1, 1, 1], 0)] }, { tracks: [track([2, 1, 1, 1], 50)], sampleKey: key }],
      [{ tracks: [track([2, 1, 1, 1], -1)] }, { tracks: [track([2, 1, 1, 1], 51)] }]],
    ["gain", [{ tracks: [track([2, 1, 1, 1], 0, 0)] }, { tracks: [track([2, 1, 1, 1], 0, 1)] }],
      [{ tracks: [track([2, 1, 1, 1], 0, -0.01)] }, { tracks: [track([2, 1, 1, 1], 0, 1.01)] }]],
    ["step level", [{ tracks: [track([0, 0, 2, 2])] }], [{ tracks: [track([-1, 1, 1, 1])] }, { tracks: [track([2, 1, 1, 3])] }]],
    ["gap", [{ gap: 0 }, { gap: 32 }], [{ gap: -1 }, { gap: 33 }]],
    ["random", [{ random: 0 }, { random: 99 }], [{ random: -1 }, { random: 100 }]],
    ["ramp", [{ ramp: -30 }, { ramp: 30 }], [{ ramp: -31 }, { ramp: 31 }]],
    ["every", [{ every: 1 }, { every: 60 }], [{ every: 0 }, { every: 61 }]],
    ["end", [{ end: 0 }, { end: 100000 }], [{ end: -1 }, { end: 100001 }]],
    ["volume", [{ volume: 0 }, { volume: 1 }], [{ volume: -0.01 }, { volume: 1.01 }]],
    ["seed", [{ seed: 0 }, { seed: 4294967295 }], [{ seed: -1 }, { seed: 4294967296 }]],
  ])("%s: accepts its lowest and highest value and refuses the next ones", (_, accepted, refused) => {
    for (const fields of accepted) {
      const value = withFields(fields);
      expect(validatePattern(value), JSON.stringify(fields)).toBe(value);
    }
    for (const fields of refused) {
      expect(() => validatePattern(withFields(fields)), JSON.stringify(fields)).toThrow(new Error("invalid"));
    }
  });

  const mapped = { map: [[0, 100, 3, 4], [4, 80, 4, 4, [[1.5, 90]]]] };
  const score = { key, title: "Valse", order: [0, 1, 2] };

  test.each<[string, Record<string, unknown>, string]>([
    ["a bad sample key before anything else", { sampleKey: "ABC", bpm: 120.05, accents: [[1]] }, "sample"],
    ["an invalid field before a bad accent list", { bpm: 120.05, accents: [[1]] }, "invalid"],
    ["accents without a map row each", { accents: [[4]] }, "accent"],
    ["accents not summing to the row's beats", { ...mapped, accents: [[3], [3]] }, "accent"],
    ["an accent list before a bad score", { ...mapped, accents: [[3]], score: { key: "x" } }, "accent"],
    ["a score without a map", { score }, "score"],
    ["a score with a short key", { ...mapped, score: { ...score, key: "abc" } }, "score"],
    ["a score with a long title", { ...mapped, score: { ...score, title: "t".repeat(129) } }, "score"],
    ["a score with no order", { ...mapped, score: { ...score, order: [] } }, "score"],
    ["a score with measure 4096", { ...mapped, score: { ...score, order: [4096] } }, "score"],
    ["a score with a 16385-bar order", { ...mapped, score: { ...score, order: new Array<number>(16385).fill(0) } }, "score"],
  ])("reports %s", (_, fields, word) => {
    expect(() => validatePattern(withFields(fields))).toThrow(new Error(word));
  });

  test("accepts a map with accents and a score, at the limits of the score's fields", () => {
    const value = withFields({ ...mapped, accents: [[2, 1], [2, 2]], score, sampleKey: null });
    expect(validatePattern(value)).toBe(value);
    const longest = { ...score, title: "t".repeat(128), order: new Array<number>(16384).fill(4095) };
    const edges = withFields({ ...mapped, accents: [[1, 1, 1], new Array<number>(4).fill(1)], score: longest });
    expect(validatePattern(edges)).toBe(edges);
  });

  describe("a score reference added to a checked pattern", () => {
    const checked = validatePattern(withFields(mapped));

    test("is kept on a copy", () => {
      const scored = withScore(checked, score);
      expect(scored).toEqual({ ...checked, score });
      expect(checked.score).toBeNull();
    });

    test.each<[string, Pattern, ScoreReference]>([
      ["a short key", checked, { ...score, key: "abc" }],
      ["a title of 129 characters", checked, { ...score, title: "t".repeat(129) }],
      ["measure 4096", checked, { ...score, order: [4096] }],
      ["a pattern without a map", defaultPattern(), score],
    ])("is refused with %s", (_, pattern, reference) => {
      expect(() => withScore(pattern, reference)).toThrow(new Error("score"));
    });
  });

  test("the own click without a sample key becomes Wood I on a copy", () => {
    const tracks = [
      { steps: [2, 1, 1, 1], sound: 50, gain: 0.9 },
      { steps: [0, 1, 0, 1], sound: 30, gain: 0.5 },
    ];
    const value = withFields({ tracks });
    const result = validatePattern(value);
    expect(result).not.toBe(value);
    expect(result.tracks.map((track) => track.sound)).toEqual([0, 30]);
    expect(tracks[0]?.sound).toBe(50);
    const keyed = withFields({ tracks, sampleKey: key });
    expect(validatePattern(keyed).tracks[0]?.sound).toBe(50);
  });
});

test("shareablePattern keeps the rhythm and resets the rest", () => {
  const value = withFields({
    bpm: 96.5,
    groups: [3, 3],
    den: 8,
    poly: "3:2",
    seed: 7,
    volume: 0.2,
    mute: true,
    mode: "ramp",
    sampleKey: key,
    tracks: [{ steps: [2, 1, 1, 2, 1, 1], sound: 50, gain: 0.4, name: "own" }],
    extra: 1,
  });
  const shared: Pattern & { extra?: number } = shareablePattern(value);
  expect(shared).toEqual({
    ...defaultPattern(),
    bpm: 96.5,
    groups: [3, 3],
    den: 8,
    poly: "3:2",
    seed: 7,
    tracks: [{ steps: [2, 1, 1, 2, 1, 1], sound: 0, gain: 0.4 }],
  });
  expect(() => shareablePattern(withFields({ bpm: 1000 }))).toThrow(new Error("invalid"));
});
