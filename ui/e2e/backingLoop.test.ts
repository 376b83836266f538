// Ten minutes of a looping backing track against its click, rendered offline by the real
// audio-thread processor in Chromium: every cycle starts at round(c × frames) of its own count, so a
// bar whose length is no whole number of samples stays on the click's bar to the sample.
import { expect, test } from "vitest";
import { fileSession } from "./session";

const session = fileSession("sources");

test.each([
  [97.3, 4, 16000],
  [133.7, 3, 44100],
])("at %f BPM in %i/4 (%i Hz) the track's cycles keep to the click's bars for ten minutes", async (bpm, meter, rate) => {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(`${session.baseUrl}e2e/pages/backingLoop.html`);
  await page.waitForFunction(() => "backing" in window);
  const seconds = 600;
  const { frames, cycles, bars } = await page.evaluate(({ bpm, meter, rate, seconds }) => window.backing.loop(seconds, rate, bpm, meter), { bpm, meter, rate, seconds });
  await page.close();

  expect(Number.isInteger(frames)).toBe(false);
  const count = Math.floor((seconds * rate - 1) / frames) + 1;
  expect(cycles).toHaveLength(count);
  expect(cycles).toEqual(cycles.map((_, c) => Math.round(c * frames)));
  // The click's bars, counted on their own, fall on the same samples (within the click's sub-sample start).
  expect(bars.length).toBeGreaterThanOrEqual(count - 1);
  const gaps = bars.slice(0, count).map((at, c) => Math.abs(at - (cycles[c] as number)));
  expect(Math.max(...gaps)).toBeLessThanOrEqual(1);
}, 120_000);
