// The language menu drawn by the page: the twenty languages by their own names, chosen with the
// pointer or the keys, inside the window at the smallest size with every text size.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { LANGUAGES } from "../src/model/languages";
import { fileSession } from "./session";
import { openFrame } from "./frameSession";

const session = fileSession("sources");
const MENU = "button[aria-haspopup=listbox]";
const LIST = "[role=listbox]";

async function openSettings(page: Page): Promise<void> {
  await page.evaluate(() => window.app.modal("settings"));
  await page.waitForSelector(MENU);
}

// Where the keys left things: the language, whether the list and the dialog are open, whether the
// click started, what has focus.
const state = (page: Page) =>
  page.evaluate(
    ([menu, list]) => ({
      lang: window.app.settings.lang,
      listOpen: document.querySelector(list) !== null,
      dialogOpen: document.querySelector("[role=dialog]") !== null,
      running: window.app.screen.run || window.app.screen.starting,
      focus: document.activeElement?.matches(menu) ? "menu" : document.activeElement?.getAttribute("role") ?? document.activeElement?.tagName,
      active: document.getElementById(document.querySelector(list)?.getAttribute("aria-activedescendant") ?? "")?.textContent ?? null,
    }),
    [MENU, LIST] as const,
  );

test("the open list names every language in its own language and marks the current one", async () => {
  const page = await openFrame(session, { lang: "fr" });
  await openSettings(page);
  const button = page.getByRole("button", { name: "Langue Français" });
  expect(await button.getAttribute("aria-expanded")).toBe("false");
  await button.click();
  const list = page.getByRole("listbox", { name: "Langue" });
  const options = await list.getByRole("option").evaluateAll((items) => items.map((item) => [item.textContent, item.getAttribute("lang"), item.getAttribute("aria-selected")]));
  expect(options).toEqual(LANGUAGES.map(({ code, name }) => [name, code, String(code === "fr")]));
  expect(await button.getAttribute("aria-expanded")).toBe("true");
  expect(await state(page)).toMatchObject({ focus: "listbox", active: "Français" });
  await list.getByRole("option", { name: "日本語" }).click();
  expect(await state(page)).toMatchObject({ lang: "ja", listOpen: false, dialogOpen: true, focus: "menu" });
  expect(await page.locator(MENU).textContent()).toBe("日本語");
  await page.close();
});

// Keys pressed on the focused menu button, from English, and where they leave things.
const KEY_CASES: [string, string[], { lang: string; listOpen: boolean; focus: string; active?: string | null }][] = [
  ["Enter opens on the current language", ["Enter"], { lang: "en", listOpen: true, focus: "listbox", active: "English" }],
  ["Space opens too", [" "], { lang: "en", listOpen: true, focus: "listbox", active: "English" }],
  ["ArrowDown opens, then moves and Enter chooses", ["ArrowDown", "ArrowDown", "Enter"], { lang: "ja", listOpen: false, focus: "menu" }],
  ["End and Space choose the last", ["Enter", "End", " "], { lang: "th", listOpen: false, focus: "menu" }],
  ["ArrowDown stops at the last", ["Enter", "End", "ArrowDown"], { lang: "en", listOpen: true, focus: "listbox", active: "ไทย" }],
  ["ArrowUp stops at the first", ["Enter", "End", "Home", "ArrowUp"], { lang: "en", listOpen: true, focus: "listbox", active: "English" }],
  ["a letter goes to the next name it starts", ["Enter", "d"], { lang: "en", listOpen: true, focus: "listbox", active: "Deutsch" }],
  ["the same letter again goes on to the next", ["Enter", "d", "d", "Enter"], { lang: "da", listOpen: false, focus: "menu" }],
  ["type-ahead ignores case and wraps", ["Enter", "End", "E"], { lang: "en", listOpen: true, focus: "listbox", active: "English" }],
  ["Escape closes without choosing and keeps the dialog", ["Enter", "End", "Escape"], { lang: "en", listOpen: false, focus: "menu" }],
  ["Tab closes without choosing", ["Enter", "ArrowDown", "Tab"], { lang: "en", listOpen: false, focus: "BUTTON" }],
];

test.each(KEY_CASES)("keys: %s", async (_name, keys, expected) => {
  const page = await openFrame(session, { lang: "en" });
  await openSettings(page);
  await page.focus(MENU);
  for (const key of keys) await page.keyboard.press(key === " " ? "Space" : key);
  expect(await state(page)).toEqual({ active: null, dialogOpen: true, running: false, ...expected });
  await page.close();
});

test("at 375 × 550 with every text size, the open list stays in the window and every name can be brought into view", async () => {
  const faults: unknown[] = [];
  for (const textSize of [100, 115, 130, 150]) {
    const page = await openFrame(session, { width: 375, height: 550, textSize });
    await openSettings(page);
    await page.focus(MENU);
    await page.keyboard.press("Enter");
    for (let index = 0; index < LANGUAGES.length; index += 1) {
      const place = await page.evaluate((list) => {
        const listBox = document.querySelector(list)!;
        const option = document.getElementById(listBox.getAttribute("aria-activedescendant")!)!;
        const box = option.getBoundingClientRect();
        const shown = listBox.getBoundingClientRect();
        const inside = box.left >= 0 && box.right <= innerWidth && box.top >= Math.max(0, shown.top) && box.bottom <= Math.min(innerHeight, shown.bottom);
        return { name: option.textContent, inside, overflow: document.documentElement.scrollWidth - innerWidth };
      }, LIST);
      if (!place.inside || place.overflow > 0) faults.push({ textSize, ...place });
      await page.keyboard.press("ArrowDown");
    }
    await page.close();
  }
  expect(faults).toEqual([]);
});
