// The rhythm dialog, the rhythm editor and the collection at two window sizes in two themes:
// screenshots to look at, nothing overflowing, the accessibility audit, keys and focus return.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import type { Design } from "../src/model/metronomeDesigns";
import type { DialogName } from "../src/app/context";
import { fileSession } from "./session";
import { audit, settle } from "./looks";
import { openFrame } from "./frameSession";

const SHOTS = join(process.cwd(), "test-results", "dialogs");
const SIZES = [
  [375, 600],
  [1160, 820],
] as const;
const FACES = ["16px Figtree", "16px 'EB Garamond'"];
const THEMES = ["Ivory", "Night"] as const;

// Each dialog with the button of the screen that opens it.
const DIALOGS: readonly { name: DialogName; opener: string; body: string }[] = [
  { name: "rhythm", opener: ".transport-row button:has-text('Time signature')", body: ".rhythm-dialog" },
  { name: "editor", opener: ".sound-bar button[aria-label='Rhythm editor']", body: ".rhythm-editor" },
  { name: "boutique", opener: "button[aria-label='Instrument collection']", body: ".collection" },
];

const CABINET: Design[] = [
  { model: 1, metal: 0, weight: 1, text: "Clara" },
  { model: 2, metal: 1, weight: 2, text: "" },
];

const session = fileSession("sources");
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
});

// A second track and a saved collection, so every kind of row is on screen.
async function furnish(page: Page): Promise<void> {
  await page.evaluate((cabinet) => {
    window.app.setSettings({ cabinet, design: cabinet[0] });
    window.app.patch({ tracks: [...window.app.pattern.tracks, { steps: [0, 1, 0, 1], sound: 25, gain: 0.7 }] });
  }, CABINET);
}

// How far the dialog's content runs past its own box sideways.
const sideOverflow = (page: Page) =>
  page.evaluate(() => {
    const dialog = document.querySelector(".dialog");
    return dialog ? dialog.scrollWidth - dialog.clientWidth : -1;
  });

test("each dialog in both sizes and themes: screenshots, no sideways overflow, no serious accessibility fault", async () => {
  for (const theme of THEMES) {
    for (const [width, height] of SIZES) {
      const page = await openFrame(session, { theme, width, height });
      await furnish(page);
      for (const dialog of DIALOGS) {
        await page.click(dialog.opener);
        await page.waitForSelector(dialog.body);
        // The pointer away from the dialog, so no control shows its hover look.
        await page.mouse.move(0, 0);
        await settle(page, FACES);
        await page.screenshot({ path: join(SHOTS, `${dialog.name}-${width}x${height}-${theme}.png`) });
        expect([dialog.name, width, theme, await sideOverflow(page), await audit(page, ".dialog")]).toEqual([dialog.name, width, theme, 0, []]);
        // The end of a dialog taller than the window.
        if (await page.evaluate(() => document.querySelector(".dialog")!.scrollHeight > document.querySelector(".dialog")!.clientHeight)) {
          await page.evaluate(() => document.querySelector(".dialog")!.scrollTo(0, 1e6));
          await page.screenshot({ path: join(SHOTS, `${dialog.name}-${width}x${height}-${theme}-end.png`) });
        }
        await page.keyboard.press("Escape");
        await page.waitForFunction(() => window.app.screen.dialog === null);
      }
      await page.close();
    }
  }
});

test("every control of each dialog is reached with Tab, and closing returns focus to the opener", async () => {
  const page = await openFrame(session);
  await furnish(page);
  for (const dialog of DIALOGS) {
    await page.focus(dialog.opener);
    await page.keyboard.press("Enter");
    await page.waitForSelector(dialog.body);
    const expected = await page.evaluate(() => {
      const controls = [...document.querySelectorAll<HTMLElement>(".dialog :is(button, input, select)")].filter(
        (element) => !(element as HTMLButtonElement).disabled && element.getBoundingClientRect().width > 0,
      );
      controls.forEach((element, index) => (element.dataset["reach"] = String(index)));
      return controls.length;
    });
    const reached = new Set<string>();
    for (let press = 0; press < expected + 2; press++) {
      await page.keyboard.press("Tab");
      const inside = await page.evaluate(() => Boolean(document.activeElement?.closest(".dialog")));
      expect([dialog.name, inside]).toEqual([dialog.name, true]);
      reached.add(await page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset["reach"] ?? ""));
    }
    reached.delete("");
    expect([dialog.name, reached.size]).toEqual([dialog.name, expected]);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.app.screen.dialog === null);
    expect([dialog.name, await page.locator(dialog.opener).evaluate((opener) => opener === document.activeElement)]).toEqual([dialog.name, true]);
  }
  await page.close();
});

test("the dialogs work from the keyboard: steps, meter, grouping with Enter, and a model turned and saved", async () => {
  const page = await openFrame(session);
  await page.focus(DIALOGS[0]!.opener);
  await page.keyboard.press("Enter");
  await page.locator(".rhythm-dialog .step").first().focus();
  await page.keyboard.press("Space");
  expect(await page.evaluate(() => window.app.pattern.tracks[0]?.steps[0])).toBe(0);
  await page.getByLabel("Time signature").focus();
  await page.keyboard.press("ArrowDown");
  expect(await page.evaluate(() => window.app.pattern.groups)).toEqual([2]);
  await page.keyboard.press("Escape");

  await page.focus(DIALOGS[1]!.opener);
  await page.keyboard.press("Enter");
  await page.getByLabel("Grouping").focus();
  await page.keyboard.press("ControlOrMeta+a");
  await page.keyboard.type("3+2");
  await page.keyboard.press("Enter");
  expect(await page.evaluate(() => window.app.pattern.groups)).toEqual([3, 2]);
  await page.keyboard.press("Escape");

  await page.focus(DIALOGS[2]!.opener);
  await page.keyboard.press("Enter");
  await page.getByRole("button", { name: "Nocturne", exact: true }).focus();
  await page.keyboard.press("Enter");
  await page.getByRole("button", { name: "Save and use" }).focus();
  await page.keyboard.press("Enter");
  expect(await page.evaluate(() => [window.app.settings.design?.model, window.app.screen.dialog])).toEqual([1, null]);
  await page.close();
});

// What makes a switch look like one: its box, its colour, and its place at the end of its line.
function switchLook(page: Page, name: string) {
  return page.evaluate((name) => {
    const box = [...document.querySelectorAll<HTMLInputElement>(".dialog [role=switch]")].find((input) => input.closest("label")?.textContent?.trim() === name);
    if (!box) return null;
    const style = getComputedStyle(box);
    const line = box.closest("label")!.getBoundingClientRect();
    const own = box.getBoundingClientRect();
    return {
      size: [Math.round(own.width), Math.round(own.height)],
      accent: style.accentColor,
      atLineEnd: Math.abs(line.right - own.right) < 1,
    };
  }, name);
}

test("the calibration's keep switch looks like every switch of the settings, in both themes", async () => {
  for (const theme of THEMES) {
    const page = await openFrame(session, { theme, width: 375, height: 600 });
    await page.evaluate(() => window.app.modal("settings"));
    await page.waitForSelector(".dialog [role=switch]");
    const settings = [await switchLook(page, "Using headphones"), await switchLook(page, "Haptics")];
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.app.screen.dialog === null);
    await page.evaluate(() => window.app.modal("cal"));
    await page.waitForSelector(".calibration [role=switch]");
    await page.mouse.move(0, 0);
    await settle(page, FACES);
    await page.screenshot({ path: join(SHOTS, `calibration-375x600-${theme}.png`) });
    const keep = await switchLook(page, "Keep the mic on for practice");
    expect([theme, keep, ...settings]).toEqual([theme, settings[0], settings[0], settings[0]]);
    expect(keep?.size[0]).toBeGreaterThanOrEqual(18);
    await page.close();
  }
});
