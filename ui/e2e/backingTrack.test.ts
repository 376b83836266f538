// The backing-track card in real Chromium: a WAV the test writes is decoded, analysed in the worker
// and shown with its fields; the fields and the speed choose what plays, Play starts the track with
// its one-bar click, the microphone goes off unless headphones are set, and Stop ends it.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { openFrame } from "./frameSession";
import { fileSession } from "./session";
import { wavFile } from "../tests/audio/wavFile";

const session = fileSession("sources", {
  args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", "--autoplay-policy=no-user-gesture-required"],
});

/** A 16-bit mono WAV at 48 kHz: a kick on every beat at `bpm` from `first` s, over a soft tone. */
function kicksWav(seconds: number, bpm: number, first: number): Buffer {
  const rate = 48000;
  const frames = Math.round(seconds * rate);
  const samples = new Int16Array(frames);
  const beat = 60 / bpm;
  for (let i = 0; i < frames; i += 1) {
    const t = i / rate;
    const since = t < first ? -1 : (t - first) % beat;
    const kick = since >= 0 ? Math.exp(-since * 40) * Math.sin(2 * Math.PI * 70 * since) : 0;
    samples[i] = Math.round(32767 * (0.7 * kick + 0.08 * Math.sin(2 * Math.PI * 330 * t)));
  }
  return wavFile(samples, rate);
}

/** A 16-bit mono WAV at 48 kHz of a steady chord: no pulse to find. */
function chordWav(seconds: number): Buffer {
  const rate = 48000;
  const frames = Math.round(seconds * rate);
  const samples = new Int16Array(frames);
  for (let i = 0; i < frames; i += 1) {
    const t = i / rate;
    const v = 0.2 * (Math.sin(2 * Math.PI * 220 * t) + Math.sin(2 * Math.PI * 277.2 * t) + Math.sin(2 * Math.PI * 329.6 * t));
    samples[i] = Math.round(32767 * v);
  }
  return wavFile(samples, rate);
}

async function loadedCard(page: Page) {
  await page.click(".tabs .tab:has-text('Practice')");
  const card = page.locator(".backing-card");
  await card.waitFor();
  expect(await card.locator(".practice-quiet").textContent()).toBe("MP3 · WAV · M4A　≤ 32 MB　≤ 6 Minutes");
  await card.locator("input[type=file]").setInputFiles({ name: "groove.wav", mimeType: "audio/wav", buffer: kicksWav(30, 100, 0.5) });
  await card.locator(".backing-wave").waitFor();
  return card;
}

const field = (page: Page, label: string) => page.locator(".backing-card").getByLabel(label, { exact: true });

test("a track's tempo and first beat are found, and its fields and speed set what plays", async () => {
  const page = await openFrame(session);
  const card = await loadedCard(page);
  expect(await card.locator(".backing-name").textContent()).toBe("groove.wav · 30 s");
  // 240 peaks and the section over them.
  expect(await card.locator(".backing-wave rect:not(.backing-section)").count()).toBe(240);
  expect(await card.getByText("BPM ≈").count()).toBe(1);
  expect(Number(await field(page, "BPM").inputValue())).toBe(100);
  expect(Math.abs(Number(await field(page, "First beat (s)").inputValue()) - 0.5)).toBeLessThan(0.02);

  // 30 s from the first beat at 0.5 s holds 12 bars of 2.4 s: the start bar goes to 12.
  await field(page, "Bars A").fill("99");
  await field(page, "Bars A").press("Enter");
  expect(await field(page, "Bars A").inputValue()).toBe("12");
  await field(page, "Bars A").fill("2");
  await field(page, "Bars A").press("Enter");
  await card.locator("select").selectOption("3");
  await card.locator(".backing-slider input").first().fill("1.2");
  expect(await card.locator(".backing-slider span").first().textContent()).toBe("120% · 120 BPM");
  // What reaches the processor: the start message's backing.
  await page.evaluate(() => {
    const sent: { frames: number; lengths: number[]; repeat: boolean }[] = [];
    Object.assign(window, { sentBacking: sent });
    const post = MessagePort.prototype.postMessage as (this: MessagePort, message: unknown, transfer: Transferable[]) => void;
    MessagePort.prototype.postMessage = function (this: MessagePort, message: unknown, transfer?: Transferable[]) {
      const backing = (message as { backing?: { frames: number; channels: Float32Array[]; repeat: boolean } } | null)?.backing;
      if (backing) sent.push({ frames: backing.frames, lengths: backing.channels.map((channel) => channel.length), repeat: backing.repeat });
      post.call(this, message, transfer ?? []);
    } as typeof MessagePort.prototype.postMessage;
  });
  const play = card.getByRole("button", { name: "Play · 120 BPM" });
  await play.click();
  await page.waitForFunction(() => window.app.screen.run && window.app.studio.backing);
  const played = await page.evaluate(() => {
    const p = window.app.studio.p;
    return p && { bpm: p.bpm, groups: p.groups, steps: p.tracks.map((track) => track.steps), volume: p.volume };
  });
  expect(played).toEqual({ bpm: 120, groups: [3], steps: [[2, 1, 1]], volume: 0.68 });
  // Four bars of 3 beats at 100 BPM (7.2 s) from bar 2, stretched to 120 BPM: 6 s at the context's rate.
  const sent = await page.evaluate(() => (window as unknown as { sentBacking: unknown[] }).sentBacking);
  const rate = (await page.evaluate(() => window.app.webRate())) as number;
  expect(sent).toHaveLength(1);
  const [backing] = sent as { frames: number; lengths: number[]; repeat: boolean }[];
  expect(backing?.frames).toBeCloseTo(6 * rate, 3);
  expect(backing?.lengths).toEqual([Math.round(6 * rate)]);
  expect(backing?.repeat).toBe(true);
  await page.screenshot({ path: "test-results/backing-track.png", fullPage: true });
  await card.getByRole("button", { name: "Stop" }).click();
  await page.waitForFunction(() => !window.app.screen.run && !window.app.studio.backing);
  expect(await page.locator(".notice, [role=alert]").count()).toBe(0);
  await page.close();
});

test("starting a track turns the microphone off, unless headphones are set", async () => {
  const page = await openFrame(session);
  const card = await loadedCard(page);
  for (const headphones of [false, true]) {
    await page.evaluate((headphones) => window.app.setSettings({ headphones }), headphones);
    await page.evaluate(() => window.app.listen(true));
    await page.waitForFunction(() => window.app.listening.mic === 1);
    await card.getByRole("button", { name: /^Play · / }).click();
    await page.waitForFunction(() => window.app.screen.run && window.app.studio.backing);
    expect(await page.evaluate(() => window.app.listening.mic)).toBe(headphones ? 1 : 0);
    await card.getByRole("button", { name: "Stop" }).click();
    await page.waitForFunction(() => !window.app.screen.run);
  }
  await page.evaluate(() => window.app.listen(false));
  await page.close();
});

test("a track without pulse starts at the pattern's tempo; a section too long once slowed cannot be played", async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.app.patch({ bpm: 87 }));
  await page.click(".tabs .tab:has-text('Practice')");
  const card = page.locator(".backing-card");
  await card.locator("input[type=file]").setInputFiles({ name: "drone.wav", mimeType: "audio/wav", buffer: chordWav(100) });
  await card.locator(".backing-wave").waitFor();
  expect(await card.getByText("BPM ≈").count()).toBe(0);
  expect(await field(page, "BPM").inputValue()).toBe("87");
  expect(await field(page, "First beat (s)").inputValue()).toBe("0");
  // To the end of the track, 100 s, at half speed lasts 200 s.
  await card.getByLabel("Loop").uncheck();
  await card.locator(".backing-slider input").first().fill("0.5");
  const rate = (await page.evaluate(() => window.app.webRate())) as number;
  expect(await card.locator(".backing-long").textContent()).toBe(`Time ≤ ${Math.floor(Math.min(180, 1e7 / rate))} s`);
  expect(await card.getByRole("button", { name: /^Play · / }).isDisabled()).toBe(true);
  await card.locator(".backing-slider input").first().fill("1");
  expect(await card.locator(".backing-long").count()).toBe(0);
  expect(await card.getByRole("button", { name: "Play · 87 BPM" }).isDisabled()).toBe(false);
  await page.close();
});

test("a file the platform cannot decode shows the general error and leaves the card empty", async () => {
  const page = await openFrame(session);
  await page.click(".tabs .tab:has-text('Practice')");
  const card = page.locator(".backing-card");
  await card.locator("input[type=file]").setInputFiles({ name: "noise.mp3", mimeType: "audio/mpeg", buffer: Buffer.from("not a sound at all") });
  await page.getByText("Could not complete that action. Check the file or permission.").first().waitFor();
  expect(await card.locator(".backing-wave").count()).toBe(0);
  await page.close();
});
