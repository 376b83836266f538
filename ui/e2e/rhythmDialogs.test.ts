// The rhythm dialog and the rhythm editor in real Chromium, on the real application screen.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { openFrame } from "./frameSession";

const session = fileSession("sources");

const pattern = (page: Page) => page.evaluate(() => window.app.pattern);

async function openEditor(page: Page): Promise<void> {
  await page.click(".sound-bar button[aria-label='Rhythm editor']");
  await page.waitForSelector(".rhythm-editor");
}

async function openRhythm(page: Page): Promise<void> {
  await page.click(".transport-row button:has-text('Time signature')");
  await page.waitForSelector(".rhythm-dialog");
}

test("the grouping field: Done only for positive whole parts summing to at most 32, and it applies the grouping", async () => {
  const page = await openFrame(session);
  await openEditor(page);
  const field = page.getByLabel("Grouping");
  const done = page.getByRole("button", { name: "Done", exact: true });
  expect(await field.inputValue()).toBe("4");
  for (const text of ["3+3+2+0", "20+13", "3++2", "2.5+2", "", "a"]) {
    await field.fill(text);
    expect([text, await done.isDisabled()]).toEqual([text, true]);
  }
  await field.fill("3+3+2");
  await done.click();
  const after = await pattern(page);
  expect(after.groups).toEqual([3, 3, 2]);
  expect(after.tracks[0]?.steps).toEqual([2, 1, 1, 2, 1, 1, 2, 1]);
  await field.fill("16+16");
  expect(await done.isDisabled()).toBe(false);
  // The field follows the grouping however it changed: undo brings back "4".
  await page.getByRole("button", { name: "Undo" }).click();
  expect(await field.inputValue()).toBe("4");
  // The denominator applies at once with the current grouping.
  await page.getByLabel("Time signature /").selectOption("8");
  expect((await pattern(page)).den).toBe(8);
  expect((await pattern(page)).groups).toEqual([4]);
  await page.close();
});

test("the rhythm dialog: 7/8 by numerator gives 2+2+3; steps, subdivision, sound, count-in, mute and volume", async () => {
  const page = await openFrame(session);
  await openRhythm(page);
  const dialog = page.locator(".rhythm-dialog");
  const meter = page.getByLabel("Time signature");
  expect(await meter.locator("option").allTextContents()).toEqual(["4/4", "2/4", "3/4", "5/4", "6/8", "7/8", "9/8", "11/8", "12/8", "13/16"]);
  await meter.selectOption("7/8");
  let current = await pattern(page);
  expect([current.groups, current.den, current.tracks[0]?.steps]).toEqual([[2, 2, 3], 8, [2, 1, 2, 1, 2, 1, 1]]);
  // The current meter heads the menu once it is a different one.
  expect((await meter.locator("option").allTextContents())[0]).toBe("7/8");

  await dialog.getByRole("button", { name: "2 · Weak beat" }).click();
  expect((await pattern(page)).tracks[0]?.steps.slice(0, 2)).toEqual([2, 2]);
  await dialog.getByRole("button", { name: "1 · Accent" }).click();
  expect((await pattern(page)).tracks[0]?.steps[0]).toBe(0);
  await dialog.getByRole("button", { name: "1 · Rest" }).click();
  expect((await pattern(page)).tracks[0]?.steps[0]).toBe(1);

  await page.getByLabel("Subdivision").selectOption({ label: "3 × ♪" });
  const sound = page.getByLabel("Click sound");
  expect(await sound.locator("option").count()).toBe(50);
  expect(await sound.locator("option").nth(25).textContent()).toBe("Hi-hat I");
  await sound.selectOption({ label: "Pulse V" });
  await page.getByLabel("Count-in").selectOption({ label: "2 ×" });
  current = await pattern(page);
  expect([current.div, current.tracks[0]?.sound, current.count]).toEqual([3, 49, 2]);

  await dialog.getByRole("button", { name: "Mute click" }).click();
  expect((await pattern(page)).mute).toBe(true);
  await page.getByRole("slider", { name: "Volume" }).fill("35");
  current = await pattern(page);
  expect([current.volume, current.mute]).toEqual([0.35, false]);
  await page.close();
});

test("the own click joins the sound list only while a sample is set", async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.app.patch({ sampleKey: "a".repeat(64) }));
  await openRhythm(page);
  const options = page.getByLabel("Click sound").locator("option");
  expect(await options.count()).toBe(51);
  expect(await options.last().textContent()).toBe("My click");
  await page.close();
});

test("swing 60 while div is 3 sets div 2; swing keeps an even subdivision; poly menu in order", async () => {
  const page = await openFrame(session);
  await openEditor(page);
  await page.locator(".rhythm-editor").getByLabel("Subdivision").selectOption({ label: "3 × ♪" });
  const swing = page.getByRole("textbox", { name: "Swing %" });
  await swing.fill("60");
  await swing.press("Enter");
  let current = await pattern(page);
  expect([current.swing, current.div]).toEqual([60, 2]);
  await page.locator(".rhythm-editor").getByLabel("Subdivision").selectOption({ label: "♬" });
  await swing.fill("95");
  await swing.press("Enter");
  current = await pattern(page);
  expect([current.swing, current.div]).toEqual([80, 4]);

  const poly = page.getByLabel("Polyrhythm");
  const ratios = await poly.locator("option").allTextContents();
  expect(ratios.slice(0, 5)).toEqual(["Off", "3:2", "4:3", "5:4", "7:5"]);
  expect(new Set(ratios).size).toBe(ratios.length);
  expect(ratios.length).toBe(51);
  await poly.selectOption("5:4");
  expect((await pattern(page)).poly).toBe("5:4");
  await poly.selectOption({ label: "Off" });
  expect((await pattern(page)).poly).toBe("0:1");
  expect(await page.locator(".editor-tip").textContent()).toBe("Tap a beat to change its accent. › Accent • Weak beat − Rest");
  await page.close();
});

test("adding tracks up to 16 with the hi-hat, snare, kick rotation; remove, gain and steps per track", async () => {
  const page = await openFrame(session);
  await openEditor(page);
  const add = page.locator(".editor-actions button", { hasText: "Track" });
  expect(await add.textContent()).toContain("Track 1/16");
  for (let n = 1; n < 16; n++) await add.click();
  expect(await add.textContent()).toContain("Track 16/16");
  expect(await add.isDisabled()).toBe(true);
  const tracks = (await pattern(page)).tracks;
  expect(tracks.length).toBe(16);
  expect(tracks.slice(1).map((track) => track.sound)).toEqual([25, 30, 35, 25, 30, 35, 25, 30, 35, 25, 30, 35, 25, 30, 35]);
  expect(tracks.slice(1).every((track) => track.gain === 0.7 && track.steps.join() === "0,0,0,0")).toBe(true);
  // The main track has no remove button; the others do.
  expect(await page.getByRole("button", { name: "Clear · Track 1", exact: true }).count()).toBe(0);
  await page.getByRole("button", { name: "Clear · Track 3", exact: true }).click();
  expect((await pattern(page)).tracks.map((track) => track.sound).slice(0, 4)).toEqual([0, 25, 35, 25]);
  expect(await add.isDisabled()).toBe(false);

  const second = page.getByRole("region", { name: "Track 2", exact: true });
  await second.getByRole("button", { name: "3 · Rest" }).click();
  await second.getByRole("slider").fill("0.42");
  const after = (await pattern(page)).tracks[1];
  expect([after?.steps, after?.gain]).toEqual([[0, 0, 1, 0], 0.42]);
  await page.close();
});

test("paste copies sound, gain and steps, cut or padded to the current length", async () => {
  const page = await openFrame(session);
  await openEditor(page);
  expect(await page.getByRole("button", { name: /^Paste/ }).count()).toBe(0);
  await page.locator(".editor-actions button", { hasText: "Track" }).click();
  const field = page.getByLabel("Grouping");
  await field.fill("3+3");
  await page.getByRole("button", { name: "Done", exact: true }).click();
  // The main track of 3+3 is copied onto track 2 whole, then the bar shrinks and the copy is cut.
  await page.getByRole("button", { name: "Copy · Track 1", exact: true }).click();
  await page.getByRole("button", { name: "Paste · Track 2", exact: true }).click();
  expect((await pattern(page)).tracks[1]).toEqual({ steps: [2, 1, 1, 2, 1, 1], sound: 0, gain: 0.9 });
  await field.fill("4");
  await page.getByRole("button", { name: "Done", exact: true }).click();
  await page.getByRole("button", { name: "Paste · Track 2", exact: true }).click();
  expect((await pattern(page)).tracks[1]?.steps).toEqual([2, 1, 1, 2]);
  // A short copy pads with rests.
  await page.getByRole("button", { name: "Copy · Track 1", exact: true }).click();
  await field.fill("4+4");
  await page.getByRole("button", { name: "Done", exact: true }).click();
  await page.getByRole("button", { name: "Paste · Track 2", exact: true }).click();
  expect((await pattern(page)).tracks[1]?.steps).toEqual([2, 1, 1, 1, 0, 0, 0, 0]);
  await page.close();
});

test("while running the playing step is marked; with a map the tempo route lists rows and changes", async () => {
  const page = await openFrame(session);
  await page.evaluate(() =>
    window.app.patch({
      map: [
        [0, 100, 3, 4],
        [4, 80, 4, 4, [[1.5, 90]]],
      ],
    }),
  );
  await openEditor(page);
  expect(await page.locator(".tempo-route li").allTextContents()).toEqual(["Bars 1 · 3/4100 BPM", "Bars 5 · 4/480 BPMBeat number 2.5 → 90 BPM"]);
  await page.evaluate(() => window.app.patch({ map: [] }));
  expect(await page.locator(".tempo-route").count()).toBe(0);
  await page.evaluate(() => window.app.modal(""));
  await page.click(".start-stop");
  await page.evaluate(() => window.app.modal("editor"));
  await page.waitForSelector(".rhythm-editor .step[data-playing]", { timeout: 10_000 });
  await page.evaluate(() => window.app.stop());
  await page.close();
});

test("Save opens the setlist dialog", async () => {
  const page = await openFrame(session);
  await openEditor(page);
  await page.getByRole("button", { name: "Save", exact: true }).click();
  expect(await page.evaluate(() => window.app.screen.dialog)).toBe("preset");
  await page.waitForSelector(".dialog .setlist");
  await page.close();
});

test("the studio layout shows the editor as a card", async () => {
  const page = await openFrame(session);
  await page.click(".view-switch button:text-is('Studio')");
  const card = page.locator(".editor-card .rhythm-editor");
  await card.waitFor();
  await card.getByLabel("Beat unit").selectOption({ label: "♩." });
  expect((await pattern(page)).unit).toBe(1.5);
  await page.close();
});
