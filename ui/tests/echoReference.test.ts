// The echo reference: which clicks a beat event schedules, which onsets are their echoes, and when
// the agreeing echo delays give a measured round trip.
import { describe, expect, test } from "vitest";
import { accentSound, EchoReference } from "../src/audio/listening/echoReference";
import { beatTiming } from "../src/model/beatTiming";
import { defaultPattern, type Pattern } from "../src/model/pattern";

/** An onset message whose fingerprint has similarity `w` to sound `id` and 0 to every other. */
function onset(id: number, w: number): number[] {
  const message = new Array<number>(58).fill(0);
  message[0] = 3;
  message[7 + id] = w;
  return message;
}

const pattern = (fields: Partial<Pattern> = {}): Pattern => ({ ...defaultPattern(), ...fields });
const clicks = (reference: EchoReference) => reference.events.map(({ at, id }) => [Math.round(at * 1e6) / 1e6, id]);

describe("accent sounds", () => {
  test.each([
    [0, 2],
    [3, 0],
    [4, 1],
    [27, 29],
    [49, 46],
    [50, 50],
  ])("sound %d is accented as %d", (id, accent) => expect(accentSound(id)).toBe(accent));
});

describe("clicks remembered per beat event", () => {
  const span = 0.5;
  test.each([
    { name: "accented first beat", fields: {}, bar: 0, beat: 0, expected: [[1, 2]] },
    { name: "plain beat", fields: {}, bar: 0, beat: 1, expected: [[1, 0]] },
    { name: "count-in", fields: { tracks: [{ steps: [2, 1, 1, 1], sound: 12, gain: 1 }] }, bar: -1, beat: 2, expected: [[1, 0]] },
    { name: "muted", fields: { mute: true }, bar: 0, beat: 0, expected: [] },
    { name: "volume 0", fields: { volume: 0 }, bar: 0, beat: 0, expected: [] },
    { name: "silent gap bar", fields: { gap: 2 }, bar: 1, beat: 0, expected: [] },
    { name: "sounding gap bar", fields: { gap: 2 }, bar: 2, beat: 0, expected: [[1, 2]] },
    { name: "rest", fields: { tracks: [{ steps: [2, 0, 1, 1], sound: 0, gain: 1 }] }, bar: 0, beat: 1, expected: [] },
    { name: "track of gain 0", fields: { tracks: [{ steps: [2, 1, 1, 1], sound: 0, gain: 0 }] }, bar: 0, beat: 1, expected: [] },
    {
      name: "triplet subdivision",
      fields: { div: 3 },
      bar: 0,
      beat: 1,
      expected: [
        [1, 0],
        [1.166667, 0],
        [1.333333, 0],
      ],
    },
    {
      name: "swung eighths and a second track with its own steps",
      fields: {
        div: 2,
        swing: 60,
        tracks: [
          { steps: [2, 1, 1, 1], sound: 5, gain: 1 },
          { steps: [0, 2, 0, 1], sound: 31, gain: 0.5 },
        ],
      },
      bar: 0,
      beat: 1,
      expected: [
        [1, 5],
        [1 + span * 0.6, 5],
        [1, accentSound(31)],
      ],
    },
  ])("$name", ({ fields, bar, beat, expected }) => {
    const reference = new EchoReference();
    reference.beat(pattern(fields), bar, beat, 1, span, null);
    expect(clicks(reference)).toEqual(expected);
  });

  test("a 3:2 polyrhythm places its cross clicks over pairs of beats", () => {
    const reference = new EchoReference();
    const cross = pattern({ poly: "3:2" });
    for (let beat = 0; beat < 4; beat += 1) reference.beat(cross, 0, beat, beat * span, span, null);
    const crossTimes = reference.events.filter((click) => click.id === 28).map((click) => Math.round(click.at * 1e6) / 1e6);
    // Three cross clicks per two beats: at 0, 2/3 and 4/3 beats, then again from beat 2.
    expect(crossTimes).toEqual([0, (2 / 3) * span, (4 / 3) * span, 2 * span, (8 / 3) * span, (10 / 3) * span].map((t) => Math.round(t * 1e6) / 1e6));
  });

  test("subdivisions follow a tempo point inside the beat", () => {
    // 60 bpm until the middle of beat 0, 120 bpm after it: the second eighth comes 0.5 s + 0.25 s in.
    const mapped = pattern({ div: 4, map: [[0, 60, 4, 4, [[0.5, 120]]]] });
    const timing = beatTiming(mapped, 0, 0, 60);
    expect(timing?.tempoAt(0.25)).toBe(60);
    expect(timing?.tempoAt(0.5)).toBe(120);
    const reference = new EchoReference();
    reference.beat(mapped, 0, 0, 0, 1, timing);
    expect(clicks(reference)).toEqual([
      [0, 2],
      [0.25, 0],
      [0.5, 0],
      [0.625, 0],
    ]);
    expect(beatTiming(mapped, 0, 1, 120)).toBeNull();
    expect(beatTiming(mapped, 1, 0, 120)).toBeNull();
  });

  test("only the last 256 clicks are kept", () => {
    const reference = new EchoReference();
    for (let k = 0; k < 300; k += 1) reference.remember(k, 1);
    expect(reference.events.length).toBe(256);
    expect(reference.events[0]?.at).toBe(44);
  });
});

describe("recognising echoes", () => {
  // One click of sound 3 at 10 s; the onset comes `delay` after it.
  test.each([
    { name: "close to the expected delay", delay: 0.06, w: 0.8, expected: 0.05, calibrating: false, echo: true },
    { name: "close, but too unlike", delay: 0.06, w: 0.78, expected: 0.05, calibrating: false, echo: false },
    { name: "50 ms off needs 0.87", delay: 0.1, w: 0.86, expected: 0.05, calibrating: false, echo: false },
    { name: "50 ms off at 0.88", delay: 0.1, w: 0.88, expected: 0.05, calibrating: false, echo: true },
    { name: "a 0.9 onset 0.2 s after the click, 0.15 s off, is a note", delay: 0.2, w: 0.9, expected: 0.05, calibrating: false, echo: false },
    { name: "0.94 is enough at any offset", delay: 0.3, w: 0.94, expected: 0.02, calibrating: false, echo: true },
    { name: "too late outside calibration", delay: 0.33, w: 0.99, expected: 0.3, calibrating: false, echo: false },
    { name: "late but in reach while calibrating", delay: 0.44, w: 0.77, expected: 0.05, calibrating: true, echo: true },
    { name: "below the calibration threshold", delay: 0.05, w: 0.75, expected: 0.05, calibrating: true, echo: false },
    { name: "just before the click", delay: -0.008, w: 0.95, expected: 0, calibrating: false, echo: true },
    { name: "too early", delay: -0.0081, w: 0.95, expected: 0, calibrating: false, echo: false },
    { name: "not a finite similarity", delay: 0.05, w: Number.NaN, expected: 0.05, calibrating: false, echo: false },
    { name: "39 ms off, 0.79 is enough", delay: 0.089, w: 0.79, expected: 0.05, calibrating: false, echo: true },
    { name: "41 ms off, 0.79 is not", delay: 0.091, w: 0.79, expected: 0.05, calibrating: false, echo: false },
    { name: "41 ms early of the expected delay, 0.79 is not", delay: 0.009, w: 0.79, expected: 0.05, calibrating: false, echo: false },
    { name: "99 ms off, 0.87 is enough", delay: 0.149, w: 0.87, expected: 0.05, calibrating: false, echo: true },
    { name: "101 ms off, 0.87 is not", delay: 0.151, w: 0.87, expected: 0.05, calibrating: false, echo: false },
    { name: "101 ms off, 0.939 is not", delay: 0.151, w: 0.939, expected: 0.05, calibrating: false, echo: false },
    { name: "just within reach outside calibration", delay: 0.319, w: 0.99, expected: 0.3, calibrating: false, echo: true },
    { name: "0.76 while calibrating, far off the expected delay", delay: 0.4, w: 0.76, expected: 0.05, calibrating: true, echo: true },
    { name: "beyond reach while calibrating", delay: 0.451, w: 0.99, expected: 0.45, calibrating: true, echo: false },
  ])("$name", ({ delay, w, expected, calibrating, echo }) => {
    const reference = new EchoReference();
    reference.remember(10, 3);
    const answer = reference.inspect(onset(3, w), 10 + delay, expected, calibrating);
    expect(answer !== null).toBe(echo);
    if (answer) expect(answer).toEqual({ measured: 0, delay: expect.closeTo(delay, 9), certainty: w });
  });

  test("the click with the best score wins, similarity against distance from the expected delay", () => {
    const reference = new EchoReference();
    reference.remember(10, 3);
    reference.remember(10.1, 8);
    const message = onset(3, 0.95);
    message[7 + 8] = 0.9;
    // Click 3 is 0.15 s off the expected 0.05 (score 0.95 − 0.0975), click 8 exactly on it (0.9).
    expect(reference.inspect(message, 10.2, 0.05, false)?.delay).toBeCloseTo(0.1, 9);
    expect(reference.inspect(message, 10.2, 0.15, false)?.delay).toBeCloseTo(0.2, 9);
  });

  const measure = (delaysMs: readonly number[], w = 0.95, calibrating = false) => {
    const reference = new EchoReference();
    return delaysMs.map((ms, k) => {
      reference.remember(k, 4);
      return reference.inspect(onset(4, w), k + ms / 1000, ms / 1000, calibrating)?.measured;
    });
  };

  test("41, 43, 42, 90 and 44 ms give nothing; a sixth of 42 ms gives 42 ms", () => {
    const measured = measure([41, 43, 42, 90, 44, 42]);
    expect(measured.slice(0, 5)).toEqual([0, 0, 0, 0, 0]);
    expect(measured[5]).toBeCloseTo(0.042, 12);
  });

  // Five delays with one of them moved: it counts while within 12 ms of the upper median.
  test.each([
    [[41, 43, 42, 58, 44], 0],
    [[41, 43, 42, 55.1, 44], 0],
    [[41, 43, 42, 54.9, 44], 43],
    [[41, 43, 42, 29.9, 44], 0],
    [[41, 43, 42, 30.1, 44], 42],
  ])("the delays %j measure %i ms", (delays, ms) => {
    const measured = measure(delays);
    expect(measured.slice(0, 4)).toEqual([0, 0, 0, 0]);
    expect((measured[4] ?? Number.NaN) * 1000).toBeCloseTo(ms, 9);
  });

  test("later delays keep refining the measurement over the last seven", () => {
    // Once four 50 ms delays outnumber the three 40 ms ones still kept, the median moves to them.
    const measured = measure([40, 40, 40, 40, 40, 50, 50, 50, 50]);
    expect(measured.slice(4).map((m) => Math.round((m ?? 0) * 1000))).toEqual([40, 40, 40, 40, 50]);
  });

  test("outside calibration only confident echoes are counted; during it every echo is", () => {
    expect(measure([40, 40, 40, 40, 40], 0.9)).toEqual([0, 0, 0, 0, 0]);
    expect(measure([40, 40, 40, 40, 40], 0.939)).toEqual([0, 0, 0, 0, 0]);
    expect(measure([40, 40, 40, 40, 40], 0.94)[4]).toBeCloseTo(0.04, 12);
    expect(measure([40, 40, 40, 40, 40], 0.77, true)[4]).toBeCloseTo(0.04, 12);
  });

  test("a click's echo counts once, and a reset forgets clicks and delays", () => {
    const reference = new EchoReference();
    reference.remember(0, 4);
    for (let k = 0; k < 6; k += 1) expect(reference.inspect(onset(4, 0.99), 0.04, 0.04, true)?.measured).toBe(0);
    expect(reference.delays.length).toBe(1);
    reference.reset();
    expect(reference.inspect(onset(4, 0.99), 0.04, 0.04, true)).toBeNull();
    expect(reference.stable).toEqual([]);
  });
});
