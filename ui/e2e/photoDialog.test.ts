// The photo dialog on the real application screen: a drawn page chosen as a file is read in the
// worker, shown, edited and applied.
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import type { Scene } from "./pages/markingScenes";
import { openFrame } from "./frameSession";
import { fileSession } from "./session";

const session = fileSession("sources");
const marked: Scene = { width: 1460, height: 1150, staff: true, tempo: { kind: "note", value: 96, font: '500 FONT "EB Garamond"' }, meter: { n: 6, den: 8 } };
const pictures = new Map<string, Buffer>();

// Pages drawn once as PNG files, by the lens page's scene drawing.
beforeAll(async () => {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/lens.html`);
  await page.waitForFunction(() => "lens" in window);
  for (const [name, scene] of [
    ["marked", marked],
    ["blank", { width: 900, height: 700, staff: false }],
  ] as const) {
    const url = await page.evaluate((s) => window.lens.png(s), scene);
    pictures.set(name, Buffer.from(url.split(",")[1] ?? "", "base64"));
  }
  await page.close();
});

async function openPhoto(page: Page): Promise<void> {
  await page.click(".sound-bar button[aria-label='Rhythm editor']");
  await page.getByRole("button", { name: "Read sheet music" }).click();
  await page.waitForSelector(".photo-panel");
}

async function choose(page: Page, name: string, mimeType = "image/png"): Promise<void> {
  await page.locator(".photo-file input").setInputFiles({ name: `${name}.png`, mimeType, buffer: pictures.get(name) ?? Buffer.alloc(0) });
}

test("a chosen page is read, shown and applied with its standard grouping", async () => {
  const page = await openFrame(session);
  await openPhoto(page);
  expect(await page.locator(".photo-help").textContent()).toBe(
    "Frame the tempo and first time signature straight on. Confirm the values before applying. The photo stays on this device.",
  );
  expect(await page.locator("#dialog-title").textContent()).toBe("Read sheet music");
  await choose(page, "marked");
  await expect.poll(() => page.locator(".photo-reading").textContent(), { timeout: 15_000 }).toBe("96 BPM　·　6/8");
  expect(await page.getByRole("switch", { name: "Time signature" }).getAttribute("aria-checked")).toBe("true");
  await page.locator(".photo-result").getByLabel("BPM", { exact: true }).fill("97.25");
  await page.locator(".photo-result").getByLabel("BPM", { exact: true }).press("Enter");
  await page.getByRole("button", { name: "Done", exact: true }).click();
  const after = await page.evaluate(() => ({ pattern: window.app.pattern, dialog: window.app.screen.dialog, song: window.app.screen.song }));
  expect(after.dialog).toBeNull();
  expect(after.song).toBe("");
  expect(after.pattern).toMatchObject({ bpm: 97.3, groups: [3, 3], den: 8 });
  expect(after.pattern.tracks[0]?.steps).toEqual([2, 1, 1, 2, 1, 1]);
  await page.close();
});

test("with the meter switch off only the tempo changes; a mapped pattern warns while it is on", async () => {
  const page = await openFrame(session);
  await page.evaluate(() =>
    window.app.patch({
      map: [
        [0, 100, 3, 4],
        [4, 80, 4, 4],
      ],
    }),
  );
  const before = await page.evaluate(() => window.app.pattern);
  await openPhoto(page);
  await choose(page, "marked");
  await page.waitForSelector(".photo-reading");
  const warning = "Files replace the current pattern. Backups merge saved sessions.";
  expect(await page.locator(".photo-warning").textContent()).toBe(warning);
  await page.getByRole("switch", { name: "Time signature" }).click();
  expect(await page.locator(".photo-warning").count()).toBe(0);
  await page.getByRole("button", { name: "Done", exact: true }).click();
  const after = await page.evaluate(() => window.app.pattern);
  expect(after.bpm).toBe(96);
  expect(after.groups).toEqual(before.groups);
  // The map keeps its shape, scaled to the new tempo.
  expect(after.map.map((row) => row[1])).toEqual([96, 76.8]);
  await page.close();
});

test.each([
  ["a page with no marking", "blank", "image/png"],
  ["a file that is not a picture", "marked", "text/plain"],
])("%s shows the retry text and leaves the pattern alone", async (_name, picture, type) => {
  const page = await openFrame(session);
  const before = await page.evaluate(() => window.app.pattern);
  await openPhoto(page);
  await choose(page, picture, type);
  await expect.poll(() => page.locator(".photo-status[role=alert]").textContent(), { timeout: 15_000 }).toBe("No marking found. Try a closer view.");
  expect(await page.evaluate(() => window.app.pattern)).toEqual(before);
  await page.close();
});
