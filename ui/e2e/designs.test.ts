import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import { fileSession } from "./session";

// The gallery page is served by the dev server only; it never enters the shipped build.
const SHOTS = join(process.cwd(), "test-results", "designs");

const session = fileSession("sources");
beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

async function openGallery(theme: string, width: number): Promise<{ page: Page; errors: string[]; foreign: string[] }> {
  const page = await session.context.newPage();
  await page.setViewportSize({ width, height: 1000 });
  const errors: string[] = [];
  const foreign: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("request", (request) => {
    if (!request.url().startsWith("http://127.0.0.1") && !request.url().startsWith("data:")) foreign.push(request.url());
  });
  await page.goto(`${session.baseUrl}gallery.html?theme=${theme}`);
  await page.waitForSelector("main svg");
  await page.evaluate(async () => {
    await Promise.all(["16px Figtree", "16px 'EB Garamond'", "italic 16px 'EB Garamond'", "40px 'Bodoni Moda'", "16px Bravura"].map((font) => document.fonts.load(font)));
    await document.fonts.load("16px 'Pretendard Variable'", "한국어");
    await document.fonts.ready;
  });
  return { page, errors, foreign };
}

test("every model in every metal and weight, and every theme's palette, render with the shipped fonts", async () => {
  const { page, errors, foreign } = await openGallery("Ivory", 1760);
  expect(await page.locator(".grid figure").count()).toBe(27);
  expect(await page.locator(".hero figure").count()).toBe(3);
  expect(await page.locator(".palettes article").count()).toBe(21);
  const loaded = await page.evaluate(() =>
    ["16px Figtree", "16px 'EB Garamond'", "40px 'Bodoni Moda'", "16px Bravura", "16px 'Pretendard Variable'"].map((font) => document.fonts.check(font, font.includes("Pretendard") ? "한국어" : "Aa")),
  );
  expect(loaded).toEqual([true, true, true, true, true]);
  expect(errors).toEqual([]);
  expect(foreign).toEqual([]);
  await page.screenshot({ path: join(SHOTS, "gallery.png"), fullPage: true });
  await page.locator(".hero").screenshot({ path: join(SHOTS, "hero.png") });
  await page.locator(".palettes").screenshot({ path: join(SHOTS, "palettes.png") });
  await page.close();
});

test("each case holds up at full-screen size", async () => {
  for (const [index, key] of ["walnut", "nocturne", "aube"].entries()) {
    const { page, errors } = await openGallery(`Ivory&solo=${index}`, 1000);
    await page.locator(".solo svg").screenshot({ path: join(SHOTS, `case-${key}.png`) });
    expect(errors).toEqual([]);
    await page.close();
  }
});

test("the root's data-theme selects the custom properties, colour scheme and browser theme colour", async () => {
  const { page } = await openGallery("Night", 1760);
  const read = () =>
    page.evaluate(() => {
      const style = getComputedStyle(document.documentElement);
      return {
        bg: style.getPropertyValue("--bg").trim(),
        ink: style.getPropertyValue("--ink").trim(),
        warm: style.getPropertyValue("--warm").trim(),
        scheme: style.colorScheme,
        meta: document.querySelector('meta[name="theme-color"]')?.getAttribute("content"),
      };
    });
  expect(await read()).toEqual({ bg: "#211b18", ink: "#e2ba7f", warm: "#b78036", scheme: "dark", meta: "#211b18" });
  await page.locator(".hero").screenshot({ path: join(SHOTS, "hero-night.png") });
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "Lemon"));
  expect(await read()).toMatchObject({ bg: "#fff9cd", ink: "#60551e", warm: "#dfac0b", scheme: "light" });
  await page.evaluate(() => document.documentElement.setAttribute("data-theme", "Unknown"));
  expect(await read()).toMatchObject({ bg: "#faf7f0", ink: "#67401c", scheme: "light" });
  await page.close();
});

// Mean hue (degrees) and HSL saturation of the hub, read back from a screenshot.
async function hubColour(page: Page, figure: number): Promise<{ hue: number; saturation: number }> {
  const drawing = page.locator(".grid .row").first().locator("figure svg").nth(figure);
  await drawing.scrollIntoViewIfNeeded();
  const box = await drawing.boundingBox();
  if (!box) throw new Error("figure not drawn");
  const scale = box.width / 1024;
  const png = await page.screenshot({ clip: { x: box.x + 486 * scale, y: box.y + 1064 * scale, width: 52 * scale, height: 52 * scale } });
  return page.evaluate(async (source) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    if (!context) throw new Error("no 2d context");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let [r, g, b] = [0, 0, 0];
    for (let i = 0; i < pixels.length; i += 4) [r, g, b] = [r + pixels[i]!, g + pixels[i + 1]!, b + pixels[i + 2]!];
    const count = pixels.length / 4;
    [r, g, b] = [r / count / 255, g / count / 255, b / count / 255];
    const max = Math.max(r, g, b);
    const min = Math.min(r, g, b);
    const light = (max + min) / 2;
    const saturation = max === min ? 0 : (max - min) / (1 - Math.abs(2 * light - 1));
    const hue = max === min ? 0 : max === r ? (60 * ((g - b) / (max - min)) + 360) % 360 : max === g ? 60 * ((b - r) / (max - min)) + 120 : 60 * ((r - g) / (max - min)) + 240;
    return { hue, saturation };
  }, `data:image/png;base64,${png.toString("base64")}`);
}

test("the metal finishes recolour the drawing's gold: Rosé turned towards red, Platinum without colour", async () => {
  const { page } = await openGallery("Ivory", 1760);
  const [champagne, rose, platinum] = [await hubColour(page, 0), await hubColour(page, 3), await hubColour(page, 6)];
  expect(champagne.hue).toBeGreaterThan(30);
  expect(champagne.hue).toBeLessThan(55);
  expect(champagne.saturation).toBeGreaterThan(0.25);
  expect(champagne.hue - rose.hue).toBeGreaterThan(12);
  expect(platinum.saturation).toBeLessThan(0.05);
  await page.close();
});
