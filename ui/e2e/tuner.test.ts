// The tuner in real Chromium: a fake capture device plays a 110 Hz tone, which the tab shows as
// A2 at about 110 Hz and, against the guitar's E2 string, 500 cents sharp in the warm colour with
// the needle at its end; leaving the tab closes the microphone. The reference tone's envelope is
// rendered offline, and the audio context stays awake until the tone has ended.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, expect, test } from "vitest";
import { monoWav } from "../tests/audio/wavFile";
import { audit } from "./looks";
import { fileSession } from "./session";

const rate = 48000;

// Two seconds of A2; the file loops without a seam, 220 whole periods.
function toneWav(): Buffer {
  const samples = new Int16Array(2 * rate);
  for (let i = 0; i < samples.length; i += 1) samples[i] = Math.round(12000 * Math.sin((2 * Math.PI * 110 * i) / rate));
  return monoWav(samples, rate);
}

const folder = mkdtempSync(join(tmpdir(), "veltano-tuner-"));
const wav = join(folder, "a2.wav");
writeFileSync(wav, toneWav());
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const session = fileSession("sources", {
  args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", `--use-file-for-fake-audio-capture=${wav}`, "--autoplay-policy=no-user-gesture-required"],
});

declare global {
  interface Window {
    contexts: AudioContext[];
    playTone: typeof import("../src/audio/referenceTone").playTone;
  }
}

// Every audio context the page makes is kept, so the test can see whether it idles.
function keepContexts() {
  window.contexts = [];
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(options?: AudioContextOptions) {
      super(options);
      window.contexts.push(this);
    }
  };
}

async function openTuner(): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.addInitScript(keepContexts);
  await page.goto(`${session.baseUrl}e2e/pages/frame.html`);
  await page.waitForFunction(() => "app" in window);
  await page.locator("button.tab[aria-label='Tuner']").click();
  await page.locator(".tuner").waitFor();
  return page;
}

const shown = (page: Page) =>
  page.evaluate(() => ({
    note: document.querySelector(".tuner-note")?.textContent,
    cents: document.querySelector(".tuner-cents")?.textContent ?? "",
    hz: document.querySelector(".tuner-frequency")?.textContent ?? "",
    needle: (document.querySelector(".tuner-needle") as HTMLElement | null)?.style.left,
    colour: getComputedStyle(document.querySelector(".tuner-note") as Element).color,
  }));

test("a 110 Hz tone shows as A2 at about 110 Hz, and 500 cents above a chosen E2 string", async () => {
  const page = await openTuner();
  expect(await shown(page)).toMatchObject({ note: "—", cents: "—", hz: "—", needle: "50%" });
  const listen = page.locator("button.tuner-listen");
  expect(await listen.textContent()).toBe("Listen");
  await listen.click();
  await page.waitForFunction(() => document.querySelector(".tuner-note")?.textContent === "A2", undefined, { timeout: 15_000 });
  expect(await listen.textContent()).toBe("Stop");
  const auto = await shown(page);
  expect(Math.abs(Number.parseFloat(auto.hz) - 110)).toBeLessThan(0.2);
  expect(auto.hz).toMatch(/^\d+\.\d\d Hz$/);
  // A2 in tune, in the ink colour of the Ivory theme (#67401c).
  expect(Math.abs(Number.parseFloat(auto.cents))).toBeLessThan(3);
  expect(auto.colour).toBe("rgb(103, 64, 28)");

  await page.locator(".tuner-strings button", { hasText: /^E2$/ }).first().click();
  expect(await page.locator(".tuner-strings button[aria-pressed='true']").textContent()).toBe("E2");
  await page.waitForFunction(() => document.querySelector(".tuner-note")?.textContent === "E2");
  const string = await shown(page);
  expect(Math.abs(Number.parseFloat(string.cents) - 500)).toBeLessThan(3);
  expect(string.cents).toMatch(/^\d+\.\d ct$/);
  // The warm colour of the Ivory theme (#b78036) and the needle at the "+50 ♯" end.
  expect(string.colour).toBe("rgb(183, 128, 54)");
  expect(string.needle).toBe("100%");
  expect(await audit(page, ".tuner")).toEqual([]);

  await page.locator("button.tab[aria-label='History']").click();
  await page.waitForFunction(() => window.app.listening.mic === 0 && window.app.listening.pitch === 0);
  await page.close();
});

test("the reference tone rises to 0.14 in 30 ms, falls to 0.001 at 1.6 s and stops at 1.65 s", async () => {
  const page = await openTuner();
  await page.addScriptTag({ type: "module", content: 'import { playTone } from "/src/audio/referenceTone.ts"; window.playTone = playTone;' });
  await page.waitForFunction(() => "playTone" in window);
  const rendered = await page.evaluate(async () => {
    const context = new OfflineAudioContext(1, 2 * 48000, 48000);
    window.playTone(context, 440, () => undefined);
    const samples = (await context.startRendering()).getChannelData(0);
    const peak = (from: number, to: number) => samples.subarray(Math.round(from * 48000), Math.round(to * 48000)).reduce((m, x) => Math.max(m, Math.abs(x)), 0);
    let crossings = 0;
    for (let i = 4800; i < 24000; i += 1) if ((samples[i - 1] as number) < 0 && (samples[i] as number) >= 0) crossings += 1;
    return { start: peak(0, 0.002), rise: peak(0.028, 0.032), middle: peak(0.81, 0.82), fall: peak(1.595, 1.6), after: peak(1.651, 2), crossings };
  });
  expect(rendered.start).toBeLessThan(0.003);
  expect(rendered.rise).toBeGreaterThan(0.13);
  expect(rendered.rise).toBeLessThanOrEqual(0.1401);
  // Half way through the fall (in time) the level is half way in decibels: √(0.14 × 0.001).
  expect(Math.abs(rendered.middle - Math.sqrt(0.14 * 0.001)) / Math.sqrt(0.14 * 0.001)).toBeLessThan(0.05);
  expect(rendered.fall).toBeLessThan(0.0012);
  expect(rendered.after).toBe(0);
  // 0.4 s of 440 Hz.
  expect(Math.abs(rendered.crossings - 176)).toBeLessThanOrEqual(1);
  await page.close();
});

test("the audio context stays awake while a reference tone sounds, even when listening stops", async () => {
  const page = await openTuner();
  await page.locator("button.tuner-listen").click();
  await page.waitForFunction(() => window.app.listening.mic === 2, undefined, { timeout: 15_000 });
  await page.locator("button[data-reference]").click();
  await page.waitForFunction(() => window.app.studio.tones === 1);
  const began = await page.evaluate(() => (window.contexts[0] as AudioContext).currentTime);
  // Closing the microphone would let an idle context suspend 350 ms later.
  await page.locator("button.tuner-listen").click();
  await page.waitForFunction(() => window.app.listening.mic === 0);
  await page.waitForFunction(() => window.contexts[0]?.state === "suspended", undefined, { timeout: 10_000 });
  const suspended = await page.evaluate(() => (window.contexts[0] as AudioContext).currentTime);
  expect(suspended - began).toBeGreaterThanOrEqual(1.6);
  expect(await page.evaluate(() => window.app.studio.tones)).toBe(0);
  await page.close();
});
