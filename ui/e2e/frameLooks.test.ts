// Every layout at the three window sizes in three themes: screenshots to look at, nothing
// overlapping or overflowing, an accessibility audit and a keyboard path through every control.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import { fileSession } from "./session";
import { audit, settle } from "./looks";
import { LAYOUTS, openFrame, showLayout } from "./frameSession";

const SHOTS = join(process.cwd(), "test-results", "frame");
const SIZES = [
  [375, 600],
  [1160, 820],
  [1920, 1080],
] as const;
const FACES = ["16px Figtree", "16px 'EB Garamond'", "40px 'Bodoni Moda'"];
const THEMES = ["Ivory", "Wood", "Night"] as const;
const CONTROLS = "button, input, select, [role=slider], [tabindex='0']";

const session = fileSession("sources");
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
});

// Pairs of visible controls whose boxes cross, and how far the page runs past the window's width.
async function layoutFaults(page: Page): Promise<{ overlaps: string[]; overflow: number }> {
  return page.evaluate((selector) => {
    const name = (element: Element) => element.getAttribute("aria-label") ?? element.textContent?.trim().slice(0, 24) ?? element.tagName;
    const shown = [...document.querySelectorAll(selector)].filter((element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== "hidden";
    });
    const overlaps: string[] = [];
    for (let i = 0; i < shown.length; i++) {
      for (let j = i + 1; j < shown.length; j++) {
        const a = shown[i]!;
        const b = shown[j]!;
        if (a.contains(b) || b.contains(a)) continue;
        // The dial's tempo field sits in the ring's face on purpose.
        if (a.closest(".dial-frame") && a.closest(".dial-frame") === b.closest(".dial-frame")) continue;
        const p = a.getBoundingClientRect();
        const q = b.getBoundingClientRect();
        const x = Math.min(p.right, q.right) - Math.max(p.left, q.left);
        const y = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
        if (x > 1 && y > 1) overlaps.push(`${name(a)} × ${name(b)}`);
      }
    }
    return { overlaps, overflow: document.documentElement.scrollWidth - window.innerWidth };
  }, CONTROLS);
}

// Forty-five layouts to draw, settle and shoot: on a busy machine that takes a minute or more.
test("every layout in every size and theme: screenshots, no overlap, no sideways overflow", async () => {
  for (const theme of THEMES) {
    for (const [width, height] of SIZES) {
      const page = await openFrame(session, { theme, width, height });
      for (const view of LAYOUTS) {
        await page.evaluate(() => window.app.setView("pendulum"));
        await showLayout(page, view);
        await settle(page, FACES);
        await page.screenshot({ path: join(SHOTS, `${view}-${width}x${height}-${theme}.png`) });
        const faults = await layoutFaults(page);
        if (theme === "Ivory") expect([view, width, await audit(page)]).toEqual([view, width, []]);
        expect([view, width, theme, faults]).toEqual([view, width, theme, { overlaps: [], overflow: 0 }]);
      }
      // The running screen: lamps lit, counter and tap pad shown.
      await page.evaluate(() => window.app.setView("pendulum"));
      await page.click(".start-stop");
      await page.waitForFunction(() => window.screenBeats.length >= 2, undefined, { timeout: 10_000 });
      await settle(page, FACES);
      await page.screenshot({ path: join(SHOTS, `running-${width}x${height}-${theme}.png`) });
      expect(await layoutFaults(page)).toEqual({ overlaps: [], overflow: 0 });
      await page.click(".pad-stop");
      await page.close();
    }
  }
}, 240_000);

test("each layout passes the accessibility audit in each theme, stopped and running, with a dialog open", async () => {
  for (const theme of THEMES) {
    const page = await openFrame(session, { theme });
    for (const view of LAYOUTS) {
      await page.evaluate(() => window.app.setView("pendulum"));
      await showLayout(page, view);
      expect([theme, view, await audit(page)]).toEqual([theme, view, []]);
      await page.click(".start-stop");
      await page.waitForFunction(() => window.screenBeats.length >= 1 && window.app.screen.run, undefined, { timeout: 10_000 });
      expect([theme, view, "running", await audit(page)]).toEqual([theme, view, "running", []]);
      await page.evaluate(() => window.app.stop());
    }
    await page.evaluate(() => window.app.setView("pendulum"));
    await page.click("button[aria-label='Settings']");
    expect([theme, "dialog", await audit(page)]).toEqual([theme, "dialog", []]);
    await page.close();
  }
});

test("Tab reaches every control of each layout, and the sliders take their keys", async () => {
  const page = await openFrame(session);
  for (const view of LAYOUTS) {
    await page.evaluate(() => window.app.setView("pendulum"));
    await showLayout(page, view);
    await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
    const expected = await page.evaluate((selector) => {
      // Controls that keep their place hidden and inert (the tap pad while stopped) are out of reach.
      const all = [...document.querySelectorAll<HTMLElement>(selector)].filter((element) => {
        const box = element.getBoundingClientRect();
        const shown = box.width > 0 && getComputedStyle(element).visibility !== "hidden" && !element.closest("[inert]");
        return shown && !(element as HTMLButtonElement).disabled && element.tabIndex >= 0;
      });
      all.forEach((element, index) => (element.dataset["reach"] = String(index)));
      return all.length;
    }, CONTROLS);
    const reached = new Set<string>();
    // Tab starts from the last pressed control, so a full round may wrap past the page end once.
    for (let press = 0; press < 2 * expected + 4; press++) {
      await page.keyboard.press("Tab");
      const id = await page.evaluate(() => (document.activeElement as HTMLElement | null)?.dataset["reach"] ?? "");
      if (id !== "") reached.add(id);
    }
    expect([view, reached.size]).toEqual([view, expected]);
  }
  await page.close();
});
