import { describe, expect, test } from "vitest";
import {
  accentSteps,
  addedTrack,
  defaultPattern,
  groupingFor,
  meterChoices,
  meterFromChoice,
  modeFields,
  soundName,
  swingChange,
  withMeter,
} from "../src/model/pattern";

test.each([
  [[3, 2, 2], [2, 1, 1, 2, 1, 2, 1]],
  [[4], [2, 1, 1, 1]],
  [[2, 2, 3], [2, 1, 2, 1, 2, 1, 1]],
  [[1, 1], [2, 2]],
])("accentSteps(%j)", (groups, steps) => {
  expect(accentSteps(groups)).toEqual(steps);
});

describe("withMeter", () => {
  test("4/4 with a second track to [3, 3] over 8", () => {
    const base = defaultPattern();
    const pattern = {
      ...base,
      tracks: [...base.tracks, { steps: [0, 1, 0, 1], sound: 25, gain: 0.7 }],
      map: [[0, 120, 4, 4]] as const,
      accents: [[4]],
      score: { key: "a".repeat(64), title: "x", order: [0] },
      extra: "kept",
    };
    const result = withMeter(pattern, [3, 3], 8);
    expect(result.groups).toEqual([3, 3]);
    expect(result.den).toBe(8);
    expect(result.tracks[0]).toEqual({ steps: [2, 1, 1, 2, 1, 1], sound: 0, gain: 0.9 });
    expect(result.tracks[1]).toEqual({ steps: [0, 1, 0, 1, 0, 0], sound: 25, gain: 0.7 });
    expect([result.map, result.score, result.accents]).toEqual([[], null, null]);
    expect((result as typeof pattern).extra).toBe("kept");
    expect(pattern.tracks[1]?.steps).toEqual([0, 1, 0, 1]);
  });

  test("a shorter meter cuts the other tracks", () => {
    const base = defaultPattern();
    const pattern = { ...base, tracks: [...base.tracks, { steps: [1, 2, 0, 2], sound: 30, gain: 0.5 }] };
    expect(withMeter(pattern, [2], 4).tracks[1]?.steps).toEqual([1, 2]);
  });
});

test.each([
  [7, [2, 2, 3]],
  [13, [3, 3, 3, 2, 2]],
  [10, [10]],
  [6, [3, 3]],
  [4, [4]],
])("a meter of %s steps is grouped %j", (numerator, groups) => {
  expect(groupingFor(numerator)).toEqual(groups);
});

test("the meter menu starts with the current meter and has no repeats", () => {
  const standard = ["2/4", "3/4", "4/4", "5/4", "6/8", "7/8", "9/8", "11/8", "12/8", "13/16"];
  expect(meterChoices(defaultPattern())).toEqual(standard.slice(2, 3).concat(standard.filter((m) => m !== "4/4")));
  expect(meterChoices({ ...defaultPattern(), groups: [2, 3], den: 16 })).toEqual(["5/16", ...standard]);
  expect(meterFromChoice("13/16")).toEqual({ groups: [3, 3, 3, 2, 2], den: 16 });
});

test("swing from the editor forces an even subdivision", () => {
  expect(swingChange({ ...defaultPattern(), div: 3 }, 60)).toEqual({ swing: 60, div: 2 });
  expect(swingChange({ ...defaultPattern(), div: 1 }, 66)).toEqual({ swing: 66, div: 2 });
  expect(swingChange({ ...defaultPattern(), div: 4 }, 60)).toEqual({ swing: 60 });
});

test("training modes write all five trainer values", () => {
  expect(modeFields("ramp", 140, 150)).toEqual({ mode: "ramp", ramp: 5, limit: 150, gap: 0, random: 0, end: 0 });
  expect(modeFields("ramp", 140, 100).limit).toBe(140);
  expect(modeFields("gap", 140, 100)).toEqual({ mode: "gap", ramp: 0, limit: 140, gap: 4, random: 0, end: 0 });
  expect(modeFields("random", 140, 100).random).toBe(25);
  expect(modeFields("challenge", 140, 100).end).toBe(8);
  expect(modeFields("timer", 90, 100)).toEqual({ mode: "timer", ramp: 0, limit: 90, gap: 0, random: 0, end: 0 });
});

test("sound names and added tracks", () => {
  expect([0, 4, 25, 30, 35, 49, 50].map(soundName)).toEqual([
    "Wood I",
    "Wood V",
    "Hi-hat I",
    "Snare I",
    "Kick I",
    "Pulse V",
    "My click",
  ]);
  expect([1, 2, 3, 4].map((index) => addedTrack(index, 3).sound)).toEqual([25, 30, 35, 25]);
  expect(addedTrack(1, 3)).toEqual({ steps: [0, 0, 0], sound: 25, gain: 0.7 });
});
