// A pattern file with its own click, read in real Chromium: the click goes into the real score
// database under its key, and the real audio-thread processor plays it on every accented and
// plain step at the context's rate; with slot 50 left empty the same pattern is silent.
import { createHash } from "node:crypto";
import { expect, test } from "vitest";
import { clickTextOfFile } from "../src/audio/clickCore";
import { defaultPattern, validatePattern } from "../src/model/pattern";
import { newCore } from "../tests/audio/nodeCore";
import { fileSession } from "./session";
import { wavFile } from "../tests/audio/wavFile";

const session = fileSession("sources");

/** A mono 16-bit WAV of a decaying 1 kHz tone at 44.1 kHz. */
function toneWav(): Uint8Array {
  const rate = 44100;
  const frames = Math.round(rate * 0.04);
  const samples = new Int16Array(frames);
  for (let i = 0; i < frames; i += 1) samples[i] = Math.round(24000 * Math.exp(-i / 400) * Math.sin((2 * Math.PI * 1000 * i) / rate));
  return new Uint8Array(wavFile(samples, rate));
}

test.each([48000, 44100])("a restored pattern sounds its own click at %i Hz", async (rate) => {
  const text = clickTextOfFile(newCore(), toneWav());
  const key = createHash("sha256").update(text).digest("hex");
  const base = defaultPattern();
  const pattern = validatePattern({ ...base, bpm: 120, tracks: [{ ...base.tracks[0], steps: [2, 1, 1, 1], sound: 50, gain: 0.8 }], sampleKey: key });
  const file = JSON.stringify({ ...pattern, clicks: { [key]: text } });

  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(`${session.baseUrl}e2e/pages/ownClick.html`);
  await page.waitForFunction(() => "ownClick" in window);
  const restored = await page.evaluate((file) => window.ownClick.restore(file), file);
  expect(restored.sampleKey).toBe(key);
  const heard = await page.evaluate(({ pattern, rate }) => window.ownClick.render(pattern, rate, true), { pattern: restored, rate });
  const silent = await page.evaluate(({ pattern, rate }) => window.ownClick.render(pattern, rate, false), { pattern: restored, rate });
  await page.close();

  expect(silent.click.every((v) => v === 0)).toBe(true);
  const clip = heard.clip as number[];
  expect(clip).toHaveLength(8192);
  // Step 0 is accented (0.96 × row gain), step 1 at 0.5 s plain (0.55 × row gain); the engine's
  // limiter is y / (1 + |y|).
  const limited = (y: number) => y / (1 + Math.abs(y));
  const step = rate / 2;
  for (const [at, gain] of [[0, 0.96 * 0.8], [step, 0.55 * 0.8]] as const) {
    let worst = 0;
    for (let i = 0; i < 2000; i += 1) worst = Math.max(worst, Math.abs((heard.click[at + i] as number) - limited(gain * (clip[i] as number))));
    expect(worst).toBeLessThan(1e-6);
  }
  expect(Math.max(...heard.click.slice(0, 2000).map(Math.abs))).toBeGreaterThan(0.3);
});
