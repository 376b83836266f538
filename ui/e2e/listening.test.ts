// Listening in real Chromium with a fake capture device that plays a WAV file this test makes:
// sharp hits every 0.4 s reach the room as onset messages with the ticket in force and the file's
// spacing, a stale request ends quietly, and the main screen's switch shows the input level.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, expect, test } from "vitest";
import { monoWav } from "../tests/audio/wavFile";
import { seededRandom } from "../tests/seededRandom";
import { fileSession } from "./session";

const rate = 48000;
const spacing = 0.4;
const hits = 10;

// Noise bursts with a fast decay: clear attacks for any instrument class. The file loops.
function captureWav(): Buffer {
  const samples = new Int16Array(Math.round(hits * spacing * rate));
  const noise = seededRandom(12345);
  for (let k = 0; k < hits; k += 1) {
    const first = Math.round((k * spacing + 0.1) * rate);
    for (let i = 0; i < 0.08 * rate; i += 1) {
      samples[first + i] = Math.round(20000 * Math.exp(-i / (0.01 * rate)) * (2 * noise() - 1));
    }
  }
  return monoWav(samples, rate);
}

const folder = mkdtempSync(join(tmpdir(), "veltano-capture-"));
const wav = join(folder, "hits.wav");
writeFileSync(wav, captureWav());
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const session = fileSession("sources", {
  args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", `--use-file-for-fake-audio-capture=${wav}`, "--autoplay-policy=no-user-gesture-required"],
});

async function openPage(path: string, ready: () => boolean): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(`${session.baseUrl}${path}`);
  await page.waitForFunction(ready);
  return page;
}

const onsets = (page: Page) =>
  page.evaluate(() => window.listening.heard.filter((entry) => entry.message[0] === 3)) as Promise<{ message: number[]; ticket: number; arrived: number }[]>;
const levels = (page: Page) => page.evaluate(() => window.listening.heard.filter((entry) => entry.message[0] === 4).map((entry) => entry.message));

test("onset messages arrive with the ticket in force and the capture's spacing", async () => {
  const page = await openPage("e2e/pages/listening.html", () => "listening" in window);
  expect(await page.evaluate(() => window.listening.setMic(1, "Drums"))).toBe(true);
  expect(await page.evaluate(() => [window.listening.listen(), window.listening.ticket()])).toEqual([1, 1]);
  await expect.poll(async () => (await onsets(page)).length, { timeout: 15_000 }).toBeGreaterThanOrEqual(6);
  const first = await onsets(page);
  for (const { message, ticket, arrived } of first) {
    expect(message[6]).toBe(1);
    expect(ticket).toBe(1);
    // Stamped on the context clock, a little before it reached the interface.
    expect(message[1]).toBeLessThanOrEqual(arrived);
    expect(arrived - (message[1] as number)).toBeLessThan(0.5);
  }
  const times = first.map(({ message }) => message[1] as number);
  const gaps = times.slice(1).map((t, k) => t - (times[k] as number));
  // One onset per hit: the picker places it on its hop grid (5.8 ms at 44.1 kHz) and the fake
  // device's delivery adds a little jitter, so single gaps may be off by a few hops; most are exact.
  for (const gap of gaps) expect(Math.abs(gap - spacing)).toBeLessThan(0.018);
  const middle = [...gaps].sort((a, b) => a - b)[Math.floor(gaps.length / 2)] as number;
  expect(Math.abs(middle - spacing)).toBeLessThan(0.001);

  // A level report carries the RMS of the one block that holds a multiple of 16384 frames. That
  // grid (0.37 s at 44.1 kHz, 0.34 s at 48 kHz) beats against the hits' 0.4 s, and a hit's block RMS
  // stays above 0.01 for its first 35 ms only, so a report inside a hit comes only every few
  // seconds (every 14 reports at 44.1 kHz): wait for it.
  await expect.poll(async () => (await levels(page)).some((level) => (level[3] as number) > 0.01), { timeout: 40_000 }).toBe(true);
  const rate = await page.evaluate(() => window.listening.rate());
  const heardOnsets = (await onsets(page)).map(({ message }) => message[1] as number);
  for (const level of await levels(page)) {
    const time = level[1] as number;
    expect(Math.round(time * rate) % 16384).toBeLessThan(128);
    // Well after a hit's 80 ms burst and before the next one, the file is silent.
    const since = time - Math.max(...heardOnsets.filter((onset) => onset <= time));
    if (since > 0.1 && since < 0.37) expect(level[3]).toBeLessThan(0.001);
  }

  const switched = (await onsets(page)).length;
  await page.evaluate(() => window.listening.selectInstrument("Piano"));
  expect(await page.evaluate(() => window.listening.ticket())).toBe(2);
  await expect.poll(async () => (await onsets(page)).filter((entry) => entry.message[6] === 2).length, { timeout: 15_000 }).toBeGreaterThanOrEqual(3);
  const later = (await onsets(page)).slice(switched);
  // Messages of the old configuration can still be in flight; none carries another ticket.
  expect(new Set(later.map(({ message }) => message[6]))).toSatisfy((tickets: Set<number>) => [...tickets].every((t) => t === 1 || t === 2));
  const afterSwitch = later.findIndex(({ message }) => message[6] === 2);
  expect(later.slice(afterSwitch).every(({ message }) => message[6] === 2)).toBe(true);
  await page.close();
});

test("a setMic overtaken by a newer one ends quietly with false", async () => {
  const page = await openPage("e2e/pages/listening.html", () => "listening" in window);
  const outcomes = await page.evaluate(async () => {
    const stale = window.listening.setMic(1);
    const closing = window.listening.setMic(0);
    return [await stale, await closing, window.listening.listen(), window.listening.requesting()];
  });
  expect(outcomes).toEqual([false, false, 0, 0]);
  const overtaken = await page.evaluate(async () => {
    const stale = window.listening.setMic(1);
    const current = window.listening.setMic(1, "Guitar");
    return [await stale, await current, window.listening.listen(), window.listening.ticket()];
  });
  expect(overtaken).toEqual([false, true, 1, 1]);
  await page.close();
});

test("the main screen's switch listens and shows the input level, and switches off again", async () => {
  const page = await openPage("e2e/pages/frame.html", () => "app" in window);
  const mic = page.locator("button[data-listen]");
  await mic.click();
  await page.waitForFunction(() => window.app.listening.mic === 1, undefined, { timeout: 10_000 });
  expect(await mic.getAttribute("aria-pressed")).toBe("true");
  await page.waitForFunction(() => window.app.listening.level > 0.01, undefined, { timeout: 10_000 });
  const meter = page.locator(".listen-feedback meter");
  expect(Number(await meter.getAttribute("value"))).toBeGreaterThan(0);
  expect(await meter.getAttribute("max")).toBe("0.12");
  await mic.click();
  await page.waitForFunction(() => window.app.listening.mic === 0, undefined, { timeout: 10_000 });
  expect(await page.locator(".listen-feedback").count()).toBe(0);
  await page.close();
});
