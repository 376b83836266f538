import { describe, expect, test } from "vitest";
import { longestSection, trackSection, type SectionInput } from "../../src/audio/trackSection";

const track: SectionInput = { duration: 30, hz: 48000, bpm: 100, first: 0.5, from: 0, bars: 4, meter: 4, speed: 1, loop: true };

describe("trackSection", () => {
  test("a 30 s track at 100 BPM, first beat 0.5 s, in 4/4, sped up to 1.2", () => {
    const section = trackSection({ ...track, speed: 1.2 });
    expect(section.bar).toBeCloseTo(2.4, 12);
    expect([section.maxStart, section.maxBars, section.count, section.startBar]).toEqual([11, 12, 4, 0]);
    expect([section.canLoop, section.repeat, section.target]).toEqual([true, true, 120]);
    expect(section.start).toBe(0.5);
    expect(section.length).toBeCloseTo(9.6, 12);
    expect(section.stop).toBeCloseTo(10.1, 12);
    expect(section.rate).toBeCloseTo(1.2, 12);
    expect(section.frames).toBeCloseTo((9.6 * 48000) / 1.2, 6);
    expect(section.tooLong).toBe(false);
  });

  test.each([
    ["a start bar past the last one is the last one", { from: 40 }, { startBar: 11, start: 0.5 + 11 * 2.4, maxBars: 1, count: 1 }],
    ["bars are rounded and held to what fits after the start", { from: 9.4, bars: 7.6 }, { startBar: 9, maxBars: 3, count: 3 }],
    ["no loop plays to the end of the track", { loop: false, from: 2 }, { repeat: false, length: 30 - 0.5 - 4.8 }],
    ["a first beat past the end is held 0.1 s before it", { first: 31 }, { start: 29.9, maxStart: 0, canLoop: false, repeat: false }],
    ["a speed beyond 1.5 plays at 1.5", { speed: 3 }, { target: 150 }],
    ["the target tempo keeps 0.1 BPM", { bpm: 97.3, speed: 0.77 }, { target: 74.9 }],
  ] as const)("%s", (_, change, expected) => {
    const section = trackSection({ ...track, ...change });
    for (const [field, value] of Object.entries(expected)) expect(section[field as keyof typeof section], field).toBeCloseTo(value as number, 9);
  });

  test("a section longer than 180 s or 10⁷ samples once stretched cannot be played", () => {
    const long = { ...track, duration: 360, first: 0, loop: false };
    // 360 s at 0.5 is 720 s of output.
    expect(trackSection({ ...long, speed: 0.5 }).tooLong).toBe(true);
    // 150 s played at 0.9 lasts 166.7 s: 8·10⁶ samples at 48 kHz, but 1.6·10⁷ at 96 kHz; 163 s lasts over 180 s.
    const near = { ...long, duration: 150, speed: 0.9 };
    expect(trackSection(near).tooLong).toBe(false);
    expect(trackSection({ ...near, hz: 96000 }).tooLong).toBe(true);
    expect(trackSection({ ...near, duration: 163, speed: 0.9 }).tooLong).toBe(true);
    expect([longestSection(48000), longestSection(96000), longestSection(44100)]).toEqual([180, 104, 180]);
  });

  test.each([
    ["tempo below 10", { bpm: 9.9 }],
    ["tempo above 400", { bpm: 401 }],
    ["a track of no length", { duration: 0 }],
    ["a rate below 8 kHz", { hz: 7999 }],
    ["a fractional meter", { meter: 3.5 }],
    ["a meter of 13", { meter: 13 }],
    ["a speed that is no number", { speed: Number.NaN }],
    ["an endless first beat", { first: Number.POSITIVE_INFINITY }],
  ])("%s is out of range", (_, change) => {
    expect(() => trackSection({ ...track, ...change })).toThrow("range");
  });
});
