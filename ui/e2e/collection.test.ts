// The instrument collection in real Chromium: models, swipes, finishes, engraving with an input
// method, saving and the saved collection over the real storage.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import type { Design } from "../src/model/metronomeDesigns";
import { fileSession } from "./session";
import { openFrame } from "./frameSession";

const session = fileSession("sources");

const shownModel = (page: Page) => page.locator(".showcase-name strong").textContent();
const stored = (page: Page) => page.evaluate(() => JSON.parse(localStorage.getItem("veltano.settings") ?? "{}") as { design?: Design; cabinet?: Design[] });

async function openCollection(page: Page): Promise<void> {
  await page.click("button[aria-label='Instrument collection']");
  await page.waitForSelector(".collection");
}

async function swipe(page: Page, dx: number, dy: number): Promise<void> {
  const box = await page.locator(".showcase-stage").boundingBox();
  if (!box) throw new Error("no preview");
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2);
  await page.mouse.move(x + dx, y + dy);
  await page.mouse.up();
}

test("a swipe of 40 px does nothing, 50 px turns the model; buttons turn and wrap, keeping the text", async () => {
  const page = await openFrame(session);
  await openCollection(page);
  expect(await shownModel(page)).toBe("Étude");
  await swipe(page, -40, 0);
  expect(await shownModel(page)).toBe("Étude");
  await swipe(page, -50, 30);
  expect(await shownModel(page)).toBe("Étude");
  await swipe(page, -50, 0);
  expect(await shownModel(page)).toBe("Nocturne");
  await swipe(page, 50, 10);
  expect(await shownModel(page)).toBe("Étude");

  // Previous and next carry the neighbours' names; a new model takes its own finish and weight.
  await page.getByRole("button", { name: "Rosé" }).click();
  await page.getByLabel("Engraving").fill("Anna");
  await page.getByRole("button", { name: "Aube", exact: true }).click();
  expect(await shownModel(page)).toBe("Aube");
  expect(await page.locator(".showcase-name span").textContent()).toBe("Ivory · Rosé · Perle");
  await page.getByRole("button", { name: "Étude", exact: true }).click();
  expect(await page.locator(".showcase-name span").textContent()).toBe("Walnut · Champagne · Classico");
  expect(await page.getByLabel("Engraving").inputValue()).toBe("Anna");
  await page.locator(".editions button", { hasText: "Nocturne" }).click();
  expect(await page.locator(".showcase-name span").textContent()).toBe("Piano Black · Champagne · Deco");
  // Undo: the model's own look with no text.
  await page.getByRole("button", { name: "Perle" }).click();
  await page.locator(".engrave-row").getByRole("button", { name: "Undo" }).click();
  expect([await page.locator(".showcase-name span").textContent(), await page.getByLabel("Engraving").inputValue()]).toEqual(["Piano Black · Champagne · Deco", ""]);
  await page.close();
});

test("engraving: sanitised on every change, but an input method's text only once it is committed", async () => {
  const page = await openFrame(session);
  await openCollection(page);
  const field = page.getByLabel("Engraving");
  await field.click();
  await page.keyboard.type("  Hi there ");
  expect(await field.inputValue()).toBe("Hi there ");
  const cdp = await page.context().newCDPSession(page);
  await field.fill("");
  const twelve = "あいうえおかきくけこさし";
  await cdp.send("Input.imeSetComposition", { text: twelve, selectionStart: 12, selectionEnd: 12 });
  expect(await field.inputValue()).toBe(twelve);
  await cdp.send("Input.insertText", { text: twelve });
  expect(await field.inputValue()).toBe("あいうえおかきくけこ");
  await page.getByRole("button", { name: "Save and use" }).click();
  expect((await stored(page)).design?.text).toBe("あいうえおかきくけこ");
  await page.close();
});

test("Save and use stores the design, puts it first, closes and returns to the pendulum layout", async () => {
  const page = await openFrame(session);
  await page.click(".view-switch button:text-is('Digital')");
  await openCollection(page);
  await page.getByRole("button", { name: "Aube", exact: true }).click();
  await page.getByRole("button", { name: "Platinum" }).click();
  await page.getByLabel("Engraving").fill("Lise ");
  await page.getByRole("button", { name: "Save and use" }).click();
  const saved = { model: 2, metal: 2, weight: 2, text: "Lise" };
  expect(await stored(page)).toMatchObject({ design: saved, cabinet: [saved] });
  expect(await page.evaluate(() => [window.app.screen.dialog, window.app.screen.view])).toEqual([null, "pendulum"]);
  expect(await page.locator(".logo-model").textContent()).toBe("Aube");
  await page.close();
});

const CABINET: Design[] = [
  { model: 0, metal: 0, weight: 0, text: "One" },
  { model: 1, metal: 2, weight: 1, text: "" },
  { model: 2, metal: 1, weight: 0, text: "Three" },
  { model: 0, metal: 1, weight: 2, text: "Four" },
];

async function withCabinet(page: Page): Promise<void> {
  await page.evaluate((cabinet) => window.app.setSettings({ cabinet, design: cabinet[0] }), CABINET);
  await openCollection(page);
}

const names = (page: Page) => page.locator(".cabinet-entry .cabinet-text strong").allTextContents();

test("saving a design equal to the third entry moves it to the front; the collection keeps its length", async () => {
  const page = await openFrame(session);
  await withCabinet(page);
  expect(await page.locator(".cabinet h3").textContent()).toBe("My collection · 4");
  expect(await names(page)).toEqual(["One", "Nocturne", "Three", "Four"]);
  expect(await page.locator(".cabinet .wear[aria-pressed='true']").count()).toBe(1);
  await page.getByRole("button", { name: "Aube", exact: true }).click();
  await page.getByRole("button", { name: "Classico" }).click();
  await page.getByLabel("Engraving").fill("Three");
  await page.getByRole("button", { name: "Save and use" }).click();
  const { cabinet, design } = await stored(page);
  expect(design).toEqual(CABINET[2]);
  expect(cabinet).toEqual([CABINET[2], CABINET[0], CABINET[1], CABINET[3]]);
  // Making an entry current works the same way.
  await openCollection(page);
  await page.getByRole("button", { name: "Use this metronome · Four" }).click();
  expect((await stored(page)).cabinet).toEqual([CABINET[3], CABINET[2], CABINET[0], CABINET[1]]);
  expect(await page.evaluate(() => window.app.screen.dialog)).toBe(null);
  await page.close();
});

test("delete then undo puts the deleted design back first", async () => {
  const page = await openFrame(session);
  await withCabinet(page);
  expect(await page.getByRole("button", { name: "Undo", exact: true }).count()).toBe(1);
  await page.getByRole("button", { name: "Clear · Three" }).click();
  expect(await names(page)).toEqual(["One", "Nocturne", "Four"]);
  expect((await stored(page)).cabinet?.length).toBe(3);
  await page.locator(".cabinet button.link").click();
  expect(await names(page)).toEqual(["Three", "One", "Nocturne", "Four"]);
  expect((await stored(page)).cabinet).toEqual([CABINET[2], CABINET[0], CABINET[1], CABINET[3]]);
  expect(await page.locator(".cabinet button.link").count()).toBe(0);
  await page.close();
});

test("an address naming a model opens the collection on it, and the query leaves the address", async () => {
  const page = await session.context.newPage();
  await page.addInitScript(() => localStorage.setItem("veltano.settings", JSON.stringify({ lang: "en" })));
  await page.goto(`${session.baseUrl}e2e/pages/frame.html?model=nocturne`);
  await page.waitForSelector(".collection");
  expect(await shownModel(page)).toBe("Nocturne");
  expect(new URL(page.url()).search).toBe("");
  await page.close();
});

test("the preview swings at the beat's tempo while playing and rests when stopped", async () => {
  const page = await openFrame(session);
  await page.click(".start-stop");
  await page.waitForFunction(() => window.app.screen.run && window.screenBeats.length > 0, undefined, { timeout: 10_000 });
  await page.evaluate(() => window.app.modal("boutique"));
  await page.waitForSelector(".collection");
  const rod = page.locator(".showcase-stage .metronome-rod");
  // Every beat hands the rod a new swing between the ends.
  await page.waitForFunction(() => (document.querySelector(".showcase-stage .metronome-rod")?.getAnimations().length ?? 0) > 0, undefined, { timeout: 5000 });
  const swings = await rod.evaluate((element) => element.getAnimations().map((animation) => (animation.effect as KeyframeEffect).getKeyframes().map((frame) => frame["transform"])));
  expect(swings[0]?.length).toBe(3);
  await page.evaluate(() => window.app.stop());
  await page.waitForFunction(() => document.querySelector(".showcase-stage .metronome-rod")?.getAnimations().length === 0);
  expect(await rod.evaluate((element) => (element as SVGElement).style.transform)).toBe("rotate(16deg)");
  await page.close();
});

test("a design the storage refuses leaves the old one, keeps the dialog open and shows the error", async () => {
  const page = await openFrame(session);
  await openCollection(page);
  await page.evaluate(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key: string, value: string) {
      if (key === "veltano.settings") throw new DOMException("full", "QuotaExceededError");
      setItem.call(this, key, value);
    };
  });
  await page.getByRole("button", { name: "Aube", exact: true }).click();
  await page.getByRole("button", { name: "Save and use" }).click();
  expect(await page.locator(".dialog-alert").textContent()).toBe("Could not complete that action. Check the file or permission.");
  expect(await page.evaluate(() => [window.app.screen.dialog, window.app.settings.design?.model ?? 0])).toEqual(["boutique", 0]);
  await page.close();
});
