// The rhythm editor's click export in real Chromium, where there is no desktop shell: the files are
// downloaded under their exported names, and a bar count the field clamps is the one exported.
import { readFile } from "node:fs/promises";
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { openFrame } from "./frameSession";

const session = fileSession("sources");

async function download(page: Page, button: string): Promise<{ name: string; bytes: Buffer }> {
  const [file] = await Promise.all([page.waitForEvent("download"), page.locator(".click-export button", { hasText: button }).click()]);
  const path = await file.path();
  return { name: file.suggestedFilename(), bytes: await readFile(path) };
}

test("WAV and MIDI are downloaded as Veltano-click.wav and Veltano-click.mid for the bars asked", async () => {
  const page = await openFrame(session);
  await page.click(".sound-bar button[aria-label='Rhythm editor']");
  const bars = page.getByLabel("Export · Bars");
  expect(await bars.inputValue()).toBe("8");
  await bars.fill("500");
  await bars.press("Enter");
  expect(await bars.inputValue()).toBe("128");
  await bars.fill("2");
  await bars.press("Enter");

  const wav = await download(page, "WAV");
  expect([wav.name, wav.bytes.subarray(0, 4).toString(), wav.bytes.length]).toEqual(["Veltano-click.wav", "RIFF", 44 + 4 * 96000]);
  const midi = await download(page, "MIDI");
  // Two bars of the default 4/4: eight note-ons on channel 10.
  expect([midi.name, midi.bytes.subarray(0, 4).toString()]).toEqual(["Veltano-click.mid", "MThd"]);
  expect(midi.bytes.filter((byte) => byte === 0x99).length).toBe(8);
  expect(await page.locator(".notice, [role=alert]").count()).toBe(0);
});
