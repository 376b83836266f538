// The microphone tests' truth: where each sound of a record begins, without the onset picker.
import { describe, expect, test } from "vitest";
import { soundStarts, type Quantum } from "../../e2e/pages/inputRecorder";
import { seededRandom } from "../seededRandom";

const rate = 48000;
const quantum = 128;

/** A decaying noise burst of `seconds` (time constant 10 ms) at `at` seconds, `gain` loud. */
interface Burst {
  readonly at: number;
  readonly gain: number;
  /** Seconds of a linear rise before the decay. */
  readonly rise?: number;
}

function record(seconds: number, bursts: readonly Burst[], firstFrame = 0): Quantum[] {
  const samples = new Float32Array(Math.round(seconds * rate));
  const random = seededRandom(7);
  for (const { at, gain, rise = 0 } of bursts) {
    const first = Math.round(at * rate);
    const rising = Math.round(rise * rate);
    for (let i = 0; i < 0.08 * rate && first + i < samples.length; i += 1) {
      const envelope = i < rising ? (i + 1) / rising : Math.exp(-(i - rising) / (0.01 * rate));
      samples[first + i] = (samples[first + i] as number) + gain * envelope * (random() * 2 - 1);
    }
  }
  const quanta: Quantum[] = [];
  for (let i = 0; i < samples.length; i += quantum) {
    quanta.push({ frame: firstFrame + i, samples: Array.from(samples.subarray(i, i + quantum)) });
  }
  return quanta;
}

describe("the sounds of a record", () => {
  test.each([
    { name: "one burst after silence", bursts: [{ at: 0.2, gain: 0.5 }], starts: [0.2] },
    { name: "bursts apart", bursts: [{ at: 0.1, gain: 0.5 }, { at: 0.5, gain: 0.3 }], starts: [0.1, 0.5] },
    { name: "a burst over the tail of a softer one", bursts: [{ at: 0.1, gain: 0.25 }, { at: 0.16, gain: 0.6 }], starts: [0.1, 0.16] },
    { name: "a burst over the tail of a louder one", bursts: [{ at: 0.1, gain: 0.6 }, { at: 0.18, gain: 0.25 }], starts: [0.1, 0.18] },
    { name: "a burst that rises over 3 ms", bursts: [{ at: 0.1, gain: 0.5, rise: 0.003 }], starts: [0.1] },
    { name: "a burst within 5 ms of another", bursts: [{ at: 0.1, gain: 0.05 }, { at: 0.103, gain: 0.6 }], starts: [0.1] },
  ])("$name", ({ bursts, starts }) => {
    const found = soundStarts(record(0.8, bursts, 4800), rate).map((start) => start - 0.1);
    expect(found.length).toBe(starts.length);
    // A burst's first sample may be too quiet to count, never more than a few.
    found.forEach((start, k) => expect(start - (starts[k] as number)).toBeGreaterThanOrEqual(-1e-9));
    found.forEach((start, k) => expect(start - (starts[k] as number)).toBeLessThan(0.0002));
  });

  test("a silent record has none", () => {
    expect(soundStarts(record(0.3, []), rate)).toEqual([]);
  });
});
