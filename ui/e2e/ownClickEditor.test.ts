// The editor's own click in real Chromium: files the test writes are imported through the real
// file field into the real score database, the preview block shows and sounds the stored click,
// clearing it puts the track back on a built-in click, and a key with nothing stored says so.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { openFrame } from "./frameSession";
import { fileSession } from "./session";
import { wavFile } from "../tests/audio/wavFile";

const session = fileSession("sources");

/** A 16-bit stereo WAV at 44.1 kHz of 0.3 s: 20 ms of silence, then a decaying 800 Hz tone. */
function stereoWav(): Buffer {
  const rate = 44100;
  const frames = Math.round(rate * 0.3);
  const samples = new Int16Array(2 * frames);
  const silent = Math.round(rate * 0.02);
  for (let i = silent; i < frames; i += 1) {
    const v = Math.round(16000 * Math.exp(-(i - silent) / 3000) * Math.sin((2 * Math.PI * 800 * (i - silent)) / rate));
    samples[2 * i] = v;
    samples[2 * i + 1] = v;
  }
  return wavFile(samples, rate, 2);
}

/** A mono 16-bit AIFF at 48 kHz of 40 ms, big-endian. */
function monoAiff(): Buffer {
  const frames = 1920;
  const ssnd = 8 + 2 * frames;
  const bytes = Buffer.alloc(12 + 26 + 8 + ssnd);
  bytes.write("FORM", 0);
  bytes.writeUInt32BE(bytes.length - 8, 4);
  bytes.write("AIFFCOMM", 8);
  bytes.writeUInt32BE(18, 16);
  bytes.writeUInt16BE(1, 20);
  bytes.writeUInt32BE(frames, 22);
  bytes.writeUInt16BE(16, 26);
  // 48000 as an 80-bit extended float: exponent 16383 + 15, mantissa 0xBB80 << 48.
  bytes.writeUInt16BE(16383 + 15, 28);
  bytes.writeUInt32BE(0xbb800000, 30);
  bytes.write("SSND", 38);
  bytes.writeUInt32BE(ssnd, 42);
  for (let i = 0; i < frames; i += 1) bytes.writeInt16BE(Math.round(20000 * Math.exp(-i / 300) * Math.sin(i / 4)), 54 + 2 * i);
  return bytes;
}

function storedClicks(page: Page): Promise<number> {
  return page.evaluate(
    () =>
      new Promise<number>((resolve, reject) => {
        const request = indexedDB.open("veltano.scores");
        // Not made yet: leave it to the application to make.
        let missing = false;
        request.onupgradeneeded = () => {
          missing = true;
          request.transaction?.abort();
        };
        request.onsuccess = () => {
          const all = request.result.transaction("scores").objectStore("scores").getAllKeys();
          all.onsuccess = () => {
            request.result.close();
            resolve(all.result.filter((key) => String(key).startsWith("pcm:")).length);
          };
          all.onerror = () => reject(all.error);
        };
        request.onerror = () => (missing ? resolve(0) : reject(request.error));
      }),
  );
}

async function openEditor(): Promise<Page> {
  const page = await openFrame(session);
  await page.click(".sound-bar button[aria-label='Rhythm editor']");
  await page.waitForSelector(".own-click-import");
  return page;
}

const importFile = (page: Page, name: string, buffer: Buffer, mimeType = "audio/wav") =>
  page.setInputFiles(".own-click-import input[type=file]", { name, mimeType, buffer });

test("a WAV imported twice is one key and one entry; the block shows it, plays it and clears it", async () => {
  const page = await openEditor();
  expect(await page.locator(".own-click-block").count()).toBe(0);
  const before = await storedClicks(page);
  await importFile(page, "snap.wav", stereoWav());
  await page.waitForFunction(() => Boolean(window.app.pattern.sampleKey));
  const key = await page.evaluate(() => window.app.pattern.sampleKey);
  expect(key).toMatch(/^[0-9a-f]{64}$/);
  expect(await page.evaluate(() => window.app.pattern.tracks[0]?.sound)).toBe(50);

  // 0.3 s at 44.1 kHz, its silence dropped, is cut at 8192 samples at 48 kHz.
  const block = page.locator(".own-click-block");
  await block.locator(".own-click-status").waitFor();
  expect(await block.locator("strong").textContent()).toBe("My click");
  expect(await block.locator(".own-click-length").textContent()).toBe("171 ms");
  expect(await block.locator(".own-click-wave rect").count()).toBe(72);
  expect(await block.locator(".own-click-status").textContent()).toBe("This sound is included in .veltano files and backups of saved presets.");

  await block.screenshot({ path: "test-results/own-click.png" });

  // Again under another name, awaited to its end: the same key, and still one entry.
  const again = [...stereoWav()];
  await page.evaluate((bytes) => window.app.importClick(new File([new Uint8Array(bytes)], "same sound.wav")), again);
  expect(await page.evaluate(() => window.app.pattern.sampleKey)).toBe(key);
  expect(await storedClicks(page)).toBe(before + 1);

  // The preview keeps the context awake while it sounds and lets it go after.
  await block.getByRole("button", { name: "Play" }).click();
  await page.waitForFunction(() => window.app.studio.tones === 1);
  await page.waitForFunction(() => window.app.studio.tones === 0);

  await block.getByRole("button", { name: "Clear" }).click();
  await page.waitForFunction(() => !window.app.pattern.sampleKey);
  expect(await page.evaluate(() => window.app.pattern.tracks[0]?.sound)).toBe(0);
  expect(await page.locator(".own-click-block").count()).toBe(0);
  expect(await page.locator(".notice, [role=alert]").count()).toBe(0);
  await page.close();
});

test("an AIFF is read by the strict reader; a file that is no sound shows the general error", async () => {
  const page = await openEditor();
  await importFile(page, "blip.aiff", monoAiff(), "audio/aiff");
  await page.waitForFunction(() => Boolean(window.app.pattern.sampleKey));
  await page.locator(".own-click-length").waitFor();
  // 40 ms at 48 kHz, no leading silence.
  expect(await page.locator(".own-click-length").textContent()).toBe("40 ms");
  const key = await page.evaluate(() => window.app.pattern.sampleKey);
  const stored = await storedClicks(page);

  await importFile(page, "broken.wav", Buffer.from("RIFF....WAVEnothing here"));
  await page.getByText("Could not complete that action. Check the file or permission.").first().waitFor();
  expect(await page.evaluate(() => window.app.pattern.sampleKey)).toBe(key);
  expect(await storedClicks(page)).toBe(stored);
  await page.close();
});

test("a click lost from the store says so until it is imported again", async () => {
  const page = await openEditor();
  const key = await page.evaluate(async (bytes) => {
    await window.app.importClick(new File([new Uint8Array(bytes)], "blip.aiff"));
    return window.app.pattern.sampleKey as string;
  }, [...monoAiff()]);
  await page.locator(".own-click-length").waitFor();
  // The store loses the entry, and the editor opens again on the pattern.
  await page.evaluate(
    (key) =>
      new Promise<void>((resolve, reject) => {
        const request = indexedDB.open("veltano.scores");
        request.onsuccess = () => {
          const removal = request.result.transaction("scores", "readwrite").objectStore("scores").delete("pcm:" + key);
          removal.onsuccess = () => {
            request.result.close();
            resolve();
          };
          removal.onerror = () => reject(removal.error);
        };
        request.onerror = () => reject(request.error);
      }),
    key,
  );
  await page.keyboard.press("Escape");
  await page.click(".sound-bar button[aria-label='Rhythm editor']");
  const status = page.locator(".own-click-status");
  await page.waitForFunction(() => document.querySelector(".own-click-status")?.textContent === "Sound unavailable. Import it again or remove it.");
  await importFile(page, "blip.aiff", monoAiff(), "audio/aiff");
  await page.waitForFunction(() => document.querySelector(".own-click-status")?.textContent === "This sound is included in .veltano files and backups of saved presets.");
  expect(await page.evaluate(() => window.app.pattern.sampleKey)).toBe(key);
  expect(await status.count()).toBe(1);
  await page.close();
});

test("a pattern whose click is not in the store says so and can still be cleared", async () => {
  const page = await openEditor();
  await page.evaluate(() => window.app.patch({ sampleKey: "ab".repeat(32), tracks: window.app.pattern.tracks.map((track) => ({ ...track, sound: 50 })) }));
  const status = page.locator(".own-click-status");
  await status.waitFor();
  expect(await status.textContent()).toBe("Sound unavailable. Import it again or remove it.");
  expect(await page.locator(".own-click-block").getByRole("button", { name: "Play" }).isDisabled()).toBe(true);
  await page.locator(".own-click-block").getByRole("button", { name: "Clear" }).click();
  await page.waitForFunction(() => !window.app.pattern.sampleKey && window.app.pattern.tracks.every((track) => track.sound === 0));
  await page.close();
});
