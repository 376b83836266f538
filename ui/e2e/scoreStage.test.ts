// Scores in the built application: a sample piece and a chosen file become the pattern, and the
// stage engraves the score and marks the measure the engine is playing.
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { defaultPattern } from "../src/model/pattern";
import { fileSession } from "./session";

const session = fileSession("built");

async function openApp(): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(session.baseUrl);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForSelector(".app");
  return page;
}

const markedMeasure = (page: Page) =>
  page.evaluate(() => {
    const mark = document.querySelector<HTMLElement>(".score-mark");
    return mark && !mark.hidden ? mark.dataset["measure"] : null;
  });

test("a sample piece goes to the stage, engraved with every measure numbered, and the playing measure is marked", async () => {
  const page = await openApp();
  await page.getByRole("button", { name: "Rhythm editor" }).first().click();
  await page.getByRole("button", { name: /Valse miniature/ }).click();
  await page.waitForSelector(".stage .score-view svg");
  expect(await page.locator(".stage-title").textContent()).toBe("Valse miniature");
  const numbers = await page.evaluate(() => [...document.querySelectorAll(".score-view svg text")].map((text) => text.textContent?.trim()));
  for (let measure = 2; measure <= 16; measure += 1) expect(numbers).toContain(String(measure));
  expect(await markedMeasure(page)).toBeNull();

  await page.locator(".stage .start-stop").click();
  await expect.poll(() => markedMeasure(page), { timeout: 10_000 }).toBe("1");
  await expect.poll(() => markedMeasure(page), { timeout: 10_000 }).toBe("2");
  const mark = await page.locator(".score-mark").boundingBox();
  expect(mark?.width).toBeGreaterThan(20);
  expect(mark?.height).toBeGreaterThan(20);
  await page.locator(".stage .start-stop").click();
  await expect.poll(() => markedMeasure(page)).toBeNull();
  await page.close();
});

test("a compressed file chosen in the editor replaces the pattern and shows its tempo route", async () => {
  const page = await openApp();
  await page.getByRole("button", { name: "Rhythm editor" }).first().click();
  const file = fileURLToPath(new URL("../src/score/samples/apres-la-pluie.mxl", import.meta.url));
  await page.locator('input[type="file"][accept=".musicxml,.xml,.mxl"]').setInputFiles(file);
  await page.waitForSelector(".score-loaded");
  expect(await page.locator(".score-loaded strong").textContent()).toBe("Après la pluie");
  const route = await page.locator(".tempo-route li").allTextContents();
  expect(route).toHaveLength(4);
  expect(route[1]).toContain("Bars 6 · 4/4");
  expect(route[1]).toContain("112 BPM");
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("veltano.pattern") ?? "null"));
  expect(stored.map).toEqual([[0, 96, 3, 4], [5, 112, 4, 4], [8, 96, 3, 4], [12, 88, 3, 4]]);
  expect(stored.score.order).toHaveLength(16);

  await page.getByRole("button", { name: "Clear" }).click();
  await page.waitForSelector(".sample-pieces");
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem("veltano.pattern") ?? "null").map)).toEqual([]);
  await page.close();
});

test("a score whose text is not in the store shows the error line on the stage", async () => {
  const page = await openApp();
  const pattern = { ...defaultPattern(), map: [[0, 100, 4, 4]], score: { key: "ab".repeat(32), title: "Lost", order: [0] }, end: 1 };
  await page.evaluate((pattern) => localStorage.setItem("veltano.pattern", JSON.stringify(pattern)), pattern);
  await page.reload();
  await page.waitForSelector(".app");
  await page.getByRole("button", { name: "Stage" }).first().click();
  await expect.poll(() => page.locator(".score-error").textContent()).toBe("Could not complete that action. Check the file or permission. · MusicXML");
  expect(await page.locator(".stage-title").textContent()).toBe("Lost");
  await page.close();
});
