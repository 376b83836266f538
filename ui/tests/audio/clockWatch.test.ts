// A stopped audio clock under a context that still reports "running".
import { afterEach, describe, expect, test, vi } from "vitest";
import { ClockWatch } from "../../src/audio/clockWatch";

afterEach(() => {
  vi.useRealTimers();
});

/** Audio time as a function of page milliseconds; the watch runs for `runMs`, stopped at `stopAt`. */
function stallsOf(audio: (ms: number) => number, runMs: number, stopAt = Infinity): number[] {
  vi.useFakeTimers();
  const stalls: number[] = [];
  const watch = new ClockWatch(
    () => audio(Date.now()),
    () => stalls.push(Date.now()),
    () => Date.now(),
  );
  vi.setSystemTime(0);
  watch.start();
  for (let ms = 0; ms < runMs; ms += 100) {
    if (ms === stopAt) watch.stop();
    vi.advanceTimersByTime(100);
  }
  watch.stop();
  return stalls;
}

describe("the audio clock watch", () => {
  test.each<[string, (ms: number) => number, number, number, number[]]>([
    ["a clock that runs never stalls", (ms) => ms / 1000, 10000, Infinity, []],
    ["a clock that stops is reported once, at the first check over 2 s after it last moved", (ms) => Math.min(ms, 1000) / 1000, 10000, Infinity, [3500]],
    ["a clock that stands from the start", () => 4.2, 10000, Infinity, [2500]],
    ["a clock that stands 1.5 s and runs again", (ms) => (ms < 1000 ? ms : ms < 2500 ? 1000 : ms - 1500) / 1000, 10000, Infinity, []],
    ["a stop before the stall reports nothing", () => 4.2, 10000, 2000, []],
  ])("%s", (_name, audio, runMs, stopAt, expected) => {
    expect(stallsOf(audio, runMs, stopAt)).toEqual(expected);
  });
});
