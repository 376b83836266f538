import { describe, expect, test } from "vitest";
import { defaultPattern, type MapRow, type Pattern } from "../src/model/pattern";
import {
  edit,
  initialPatternState,
  patch,
  stoppedConditions,
  undo,
  undoDepth,
  type PatchConditions,
  type PatchResult,
  type PatternState,
} from "../src/model/patternState";

const key = "ab".repeat(32);
const playing: PatchConditions = { ...stoppedConditions, playing: true };
const native: PatchConditions = { ...playing, native: true };

function applied(result: PatchResult): PatternState {
  expect(result.status).toBe("applied");
  return result.state;
}

describe("patch", () => {
  test("lays the change over the current pattern and records it", () => {
    const start = initialPatternState({ ...defaultPattern(), extra: "kept" } as Pattern);
    const state = applied(patch(start, { bpm: 90, div: 2 }, stoppedConditions));
    expect(state.pattern).toMatchObject({ bpm: 90, div: 2, den: 4, extra: "kept" });
    expect(state.undo).toEqual([start.pattern]);
    expect(start.pattern.bpm).toBe(120);
    expect(applied(patch(state, { bpm: 80 }, stoppedConditions, false)).undo).toHaveLength(1);
  });

  test("changes nothing while frozen, silently", () => {
    const start = initialPatternState(defaultPattern());
    expect(patch(start, { bpm: 90 }, { ...playing, frozen: true })).toEqual({ status: "refused", state: start });
  });

  test("a tempo for a mapped pattern rescales the map at the playing position", () => {
    const map: MapRow[] = [[0, 100, 4, 4], [4, 80, 4, 4]];
    const start = initialPatternState({ ...defaultPattern(), bpm: 100, map });
    expect(applied(patch(start, { bpm: 120 }, stoppedConditions)).pattern).toMatchObject({
      bpm: 120,
      map: [[0, 120, 4, 4], [4, 96, 4, 4]],
    });
    // Playing bar 5 at 80: 40 halves the map.
    expect(applied(patch(start, { bpm: 40 }, { ...playing, bar: 5, beat: 2 })).pattern).toMatchObject({
      bpm: 50,
      map: [[0, 50, 4, 4], [4, 40, 4, 4]],
    });
    const replaced: MapRow[] = [[0, 60, 3, 4]];
    expect(applied(patch(start, { bpm: 60, map: replaced }, stoppedConditions)).pattern.map).toBe(replaced);
  });

  test("a whole pattern without its own sample key drops the current one", () => {
    const start = initialPatternState({ ...defaultPattern(), sampleKey: key });
    const whole = defaultPattern();
    expect("sampleKey" in applied(patch(start, whole, stoppedConditions)).pattern).toBe(false);
    expect(applied(patch(start, { ...whole, sampleKey: key }, stoppedConditions)).pattern.sampleKey).toBe(key);
    expect(applied(patch(start, { bpm: 100, tracks: whole.tracks }, stoppedConditions)).pattern.sampleKey).toBe(key);
  });

  test.each<[string, Partial<Pattern>, Pattern, PatchConditions]>([
    ["a new sample key while playing", { sampleKey: key }, defaultPattern(), playing],
    ["dropping the sample key while playing", { sampleKey: null }, { ...defaultPattern(), sampleKey: key }, playing],
    [
      "the own click on the native player",
      { tracks: [{ steps: [2, 1, 1, 1], sound: 50, gain: 1 }] },
      { ...defaultPattern(), sampleKey: key },
      native,
    ],
  ])("refuses %s with the Stop notice", (_, change, current, conditions) => {
    const start = initialPatternState(current);
    expect(patch(start, change, conditions)).toEqual({ status: "stop", state: start });
  });

  test("the own click is fine in the web player and when stopped", () => {
    const start = initialPatternState({ ...defaultPattern(), sampleKey: key });
    const tracks = [{ steps: [2, 1, 1, 1], sound: 50, gain: 1 }];
    expect(patch(start, { tracks }, playing).status).toBe("applied");
    expect(patch(start, { tracks }, { ...stoppedConditions, native: true }).status).toBe("applied");
    expect(patch(initialPatternState(defaultPattern()), { sampleKey: key }, stoppedConditions).status).toBe("applied");
  });

  test("an empty map clears score and accents; a new meter with a map brings its own", () => {
    const score = { key, title: "Piece", order: [0] };
    const map: MapRow[] = [[0, 100, 3, 4]];
    const start = initialPatternState({ ...defaultPattern(), map, score, accents: [[3]] });
    expect(applied(patch(start, { map: [], end: 0 }, stoppedConditions)).pattern).toMatchObject({
      map: [],
      score: null,
      accents: null,
    });
    expect(applied(patch(start, { groups: [3], map }, stoppedConditions)).pattern).toMatchObject({
      score: null,
      accents: null,
    });
    const imported = applied(patch(start, { groups: [3], map, score, accents: [[2, 1]] }, stoppedConditions));
    expect(imported.pattern).toMatchObject({ score, accents: [[2, 1]] });
    expect(applied(patch(start, { map }, stoppedConditions)).pattern).toMatchObject({ score, accents: [[3]] });
  });

  test.each<[string, Partial<Pattern>, PatchConditions, string | null]>([
    ["volume alone while playing", { volume: 0.5 }, playing, "volume"],
    ["mute and volume while playing", { mute: true, volume: 0.4 }, playing, "volume"],
    ["a tempo while playing", { bpm: 100 }, playing, "live"],
    ["volume with a tempo while playing", { volume: 0.5, bpm: 100 }, playing, "live"],
    ["volume while stopped", { volume: 0.5 }, stoppedConditions, null],
  ])("%s goes to the engine as %s", (_, change, conditions, kind) => {
    const result = patch(initialPatternState(defaultPattern()), change, conditions);
    if (result.status !== "applied") throw new Error(result.status);
    expect(result.engine?.kind ?? null).toBe(kind);
    if (result.engine?.kind === "live") expect(result.engine.pattern).toBe(result.state.pattern);
    if (result.engine?.kind === "volume") {
      expect(result.engine).toEqual({ kind: "volume", volume: change.volume, mute: change.mute ?? false });
    }
  });
});

test("edit merges one track only", () => {
  const base = defaultPattern();
  const second = { steps: [0, 1, 0, 1], sound: 25, gain: 0.7 };
  const start = initialPatternState({ ...base, tracks: [...base.tracks, second] });
  const state = applied(edit(start, 1, { gain: 0.3, steps: [1, 1, 0, 1] }, stoppedConditions));
  expect(state.pattern.tracks).toEqual([base.tracks[0], { steps: [1, 1, 0, 1], sound: 25, gain: 0.3 }]);
  expect(state.undo).toHaveLength(1);
});

describe("undo", () => {
  test(`reaches back ${undoDepth} changes after 81`, () => {
    let state = initialPatternState(defaultPattern());
    for (let step = 1; step <= 81; step += 1) state = applied(patch(state, { bpm: 100 + step }, stoppedConditions));
    expect(state.pattern.bpm).toBe(181);
    let undone = 0;
    for (;;) {
      const result = undo(state, stoppedConditions);
      if (result.status !== "applied") break;
      state = result.state;
      undone += 1;
    }
    expect(undone).toBe(80);
    expect(state.pattern.bpm).toBe(101);
    expect(state.undo).toEqual([]);
  });

  test("restores a removed sample key and keeps the entry when refused", () => {
    const keyed = initialPatternState({ ...defaultPattern(), sampleKey: key });
    const cleared = applied(patch(keyed, defaultPattern(), stoppedConditions));
    expect(cleared.pattern.sampleKey).toBeUndefined();
    expect(undo(cleared, playing)).toEqual({ status: "stop", state: cleared });
    expect(undo(cleared, { ...stoppedConditions, frozen: true })).toEqual({ status: "refused", state: cleared });
    const restored = applied(undo(cleared, stoppedConditions));
    expect(restored).toEqual({ pattern: keyed.pattern, undo: [] });
  });
});
