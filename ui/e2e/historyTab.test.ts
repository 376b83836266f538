// The History tab in Chromium over sessions stored in the real IndexedDB archive: filters, pages and
// the day chart, the looks at two sizes in two themes with the accessibility audit, the charts'
// contrast in every theme, and the week's chart around the calendar's edges. The page's clock and
// zone are the test's own, so the outcome does not depend on the day or the machine it runs on.
import { mkdirSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, test } from "vitest";
import { THEMES } from "../src/model/themes";
import type { SessionRecord } from "../src/practice/record";
import { openFrame } from "./frameSession";
import { storeOnly } from "./harnessPage";
import { audit, settle } from "./looks";
import { daysBefore, zonedInstant } from "./pageClock";
import { session } from "../tests/history/historyFixtures";
import { fileSession } from "./session";

const SHOTS = join(process.cwd(), "test-results", "history");
const FACES = ["16px Figtree", "16px 'EB Garamond'", "40px 'Bodoni Moda'"];
// A zone with summer time, so that weeks across a clock change are tried as they happen.
const ZONE = "Europe/Berlin";
const browser = fileSession("sources", { env: { TZ: ZONE } });

/** A session `n` days before `today`, at 09:00 + k minutes on that day in the test's zone. */
function stored(today: string, n: number, k: number, fields: Partial<SessionRecord>): SessionRecord {
  const day = daysBefore(today, n);
  const at = zonedInstant(day, "09:00", ZONE) + k * 60_000;
  return session(day, { id: `s-${n}-${k}`, at, bpm: 100 + k, seconds: 30, score: Math.min(100, 80 + k), ...fields });
}

async function historyTab(today: string, count: number, options: Parameters<typeof openFrame>[1] = {}): Promise<Page> {
  const page = await openFrame(browser, { now: zonedInstant(today, "12:00", ZONE), ...options });
  await page.waitForFunction((count) => window.app.practice.history.length === count, count);
  await page.click(".tabs .tab:has-text('History')");
  await page.waitForSelector(".history-list");
  return page;
}

describe("a week across the turn of the year", () => {
  // The day the chart's first labels were seen to fail their names.
  const TODAY = "2027-01-03";
  // 33 sessions over the last 7 days on two days, and 42 more long ago.
  const RECORDS = [
    ...Array.from({ length: 40 }, (_, k) => stored(TODAY, 60, k, { instrument: "Bass" })),
    ...Array.from({ length: 20 }, (_, k) => stored(TODAY, 0, k, {})),
    ...Array.from({ length: 13 }, (_, k) => stored(TODAY, 3, k, { instrument: "Guitar", seconds: 60 })),
    stored(TODAY, 50, 0, { score: null }),
    stored(TODAY, 51, 0, {}),
  ];
  const open = (options: Parameters<typeof openFrame>[1] = {}) => historyTab(TODAY, RECORDS.length, options);

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    await storeOnly(browser, RECORDS);
  });

  const range = (page: Page) => page.textContent(".history-range");
  const heading = (page: Page) => page.textContent("#history-list-title");

  test("the stored sessions page by 32, a new page brings the list heading into view", async () => {
    const page = await open({ width: 1160, height: 600 });
    expect(await range(page)).toBe("1–32 / 33");
    expect(await page.locator(".history-entry").count()).toBe(32);
    await page.click(".history-pages button:has-text('Next')");
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "33–33 / 33");
    // The oldest of the period: the first Guitar session three days ago.
    expect(await page.textContent(".history-entry")).toContain("Guitar");
    await page.fill(".history-page input", "1");
    await page.locator(".history-page input").dispatchEvent("change");
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "1–32 / 33");
    // All dates hold three pages: from the end of the first, the full second starts at the heading.
    await page.selectOption(".history-filters label:has-text('Time') select", "0");
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "1–32 / 75");
    const headingTop = () => page.evaluate(() => document.querySelector("#history-list-title")!.getBoundingClientRect().top);
    await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
    expect(await headingTop()).toBeLessThan(0);
    await page.evaluate(() => window.app.filterHistory({ type: "historyPage", page: 2 }));
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "33–64 / 75");
    const top = await headingTop();
    expect(top).toBeGreaterThan(-1);
    expect(top).toBeLessThan(600);
    await page.close();
  });

  test("seven days with time on two days draw two bars, a bar press selects its day and a second clears it", async () => {
    const page = await open();
    const chart = page.locator(".history-chart:not(.history-growth)");
    expect(await chart.locator(".history-bar").count()).toBe(2);
    expect((await chart.locator(".history-day").allTextContents()).filter((label) => label !== "")).toHaveLength(7);
    const day = daysBefore(TODAY, 3);
    await chart.locator(`button[aria-label*=' ${day} ']`).click();
    await page.waitForFunction((day) => document.querySelector("#history-list-title")?.textContent === day, day);
    expect([await range(page), await page.locator(".history-pages").count()]).toEqual(["1–13 / 13", 0]);
    expect(await page.textContent(".history-metrics")).toContain("13m 0s");
    await chart.locator(`button[aria-label*=' ${day} ']`).click();
    await page.waitForFunction(() => document.querySelector("#history-list-title")?.textContent === "Recent sessions");
    await page.close();
  });

  test("an entry opens its own report, and \"PDF\" saves the selected day's report", async () => {
    const page = await open();
    const day = daysBefore(TODAY, 3);
    await page.locator(`.history-chart:not(.history-growth) button[aria-label*=' ${day} ']`).click();
    await page.waitForFunction((day) => document.querySelector("#history-list-title")?.textContent === day, day);
    const [file] = await Promise.all([page.waitForEvent("download"), page.click(".history-exports button:text-is('PDF')")]);
    expect(file.suggestedFilename()).toBe("Veltano-practice.pdf");
    expect((await readFile(await file.path())).subarray(0, 8).toString()).toBe("%PDF-1.4");
    // The newest Guitar session of that day: 60 s, 112 BPM, scored 92 → "A".
    await page.click(".history-entry >> nth=0");
    await page.waitForSelector(".practice-result .report-grade");
    expect(await page.textContent(".practice-result .practice-score")).toBe("92%A");
    expect(await page.textContent(".practice-result .report-run")).toBe("Guitar · 100 → 112 BPM · 60s");
    await page.close();
  });

  test("the instrument and the period filter the list; all dates offer a date and count practice days", async () => {
    const page = await open();
    await page.selectOption(".history-filters label:has-text('Instrument') select", "Guitar");
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "1–13 / 13");
    await page.selectOption(".history-filters label:has-text('Instrument') select", "*");
    await page.selectOption(".history-filters label:has-text('Time') select", "0");
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "1–32 / 75");
    expect([await heading(page), await page.locator(".history-chart").count()]).toEqual(["All dates", 0]);
    expect(await page.textContent(".history-standing")).toContain("Practice days · 5");
    await page.fill(".history-date input", daysBefore(TODAY, 50));
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "1–1 / 1");
    expect(await page.textContent(".history-entry")).toContain("—");
    await page.click(".history-date button");
    await page.waitForFunction(() => document.querySelector(".history-range")?.textContent === "1–32 / 75");
    await page.close();
  });

  test.each([
    ["Ivory", 375, 600],
    ["Ivory", 1160, 820],
    ["Night", 375, 600],
    ["Night", 1160, 820],
  ] as const)("the History tab in %s at %s × %s looks finished and passes the audit", async (theme, width, height) => {
    const page = await open({ theme, width, height });
    await settle(page, FACES);
    await page.screenshot({ path: join(SHOTS, `history-${width}x${height}-${theme}-first-screen.png`) });
    await page.click(".history-achievements summary");
    await page.screenshot({ path: join(SHOTS, `history-${width}x${height}-${theme}.png`), fullPage: true });
    const list = await page.evaluate(() => document.querySelector(".history-list")!.getBoundingClientRect().top + window.scrollY);
    await page.screenshot({ path: join(SHOTS, `history-${width}x${height}-${theme}-list.png`), fullPage: true, clip: { x: 0, y: list, width, height } });
    expect(await audit(page)).toEqual([]);
    expect(await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)).toBe(0);
    await page.close();
  });

  /** Contrast ratio of two CSS colours as the page computes them. */
  function contrast(page: Page, bar: string, ground: string): Promise<number> {
    return page.evaluate(
      ([bar, ground]) => {
        const rgb = (selector: string, property: "backgroundColor") => {
          const parts = getComputedStyle(document.querySelector(selector)!)[property].match(/[\d.]+/g)!.map(Number);
          return parts.slice(0, 3).map((value) => {
            const c = value / 255;
            return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
          });
        };
        const luminance = ([r, g, b]: number[]) => 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
        const [a, b] = [luminance(rgb(bar, "backgroundColor")), luminance(rgb(ground, "backgroundColor"))];
        return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
      },
      [bar, ground] as const,
    );
  }

  test("the charts' bars stand out from their ground in every theme", async () => {
    const page = await open({ width: 1160, height: 820 });
    const seen: [string, number, number][] = [];
    for (const theme of THEMES) {
      await page.evaluate((theme) => window.app.setSettings({ theme }), theme);
      await page.waitForFunction((theme) => document.documentElement.dataset["theme"] === theme, theme);
      await page.locator(".history-chart").first().screenshot({ path: join(SHOTS, `chart-${theme}.png`) });
      const daily = await contrast(page, ".history-chart:not(.history-growth) .history-bar", ".history-chart:not(.history-growth)");
      const growth = await contrast(page, ".history-growth .history-bar", ".history-growth");
      seen.push([theme, Math.round(daily * 10) / 10, Math.round(growth * 10) / 10]);
    }
    expect(seen.filter(([, daily, growth]) => daily < 3 || growth < 3)).toEqual([]);
    await page.close();
  });
});

describe("the week's chart on the calendar's edges", () => {
  // Sessions today, yesterday and three days ago, and one a week before the first shown day.
  const week = (today: string) => [
    stored(today, 0, 0, {}),
    stored(today, 0, 1, {}),
    stored(today, 1, 0, { seconds: 90 }),
    stored(today, 3, 0, { seconds: 60 }),
    stored(today, 13, 0, {}),
  ];

  test.each([
    ["New Year's Day", "2027-01-01", ["26", "27", "28", "29", "30", "31", "1"]],
    ["a leap day", "2028-02-29", ["23", "24", "25", "26", "27", "28", "29"]],
    ["New Year's Eve", "2026-12-31", ["25", "26", "27", "28", "29", "30", "31"]],
    ["the first day after a short February", "2027-03-01", ["23", "24", "25", "26", "27", "28", "1"]],
    ["the day summer time begins", "2027-03-28", ["22", "23", "24", "25", "26", "27", "28"]],
    ["the day summer time ends", "2026-10-25", ["19", "20", "21", "22", "23", "24", "25"]],
  ] as const)("on %s (%s) the last seven days are shown, named as shown, and pass the audit", async (_, today, labels) => {
    const records = week(today);
    await storeOnly(browser, records);
    const page = await historyTab(today, records.length, { width: 375, height: 600 });
    const chart = page.locator(".history-chart:not(.history-growth)");
    const slots = chart.locator(".history-slot");
    expect(await chart.locator(".history-day").allTextContents()).toEqual(labels);
    expect(await audit(page)).toEqual([]);
    expect(await chart.locator(".history-bar").count()).toBe(3);
    // Every name starts with the day's shown number and keeps its date and time.
    expect(await slots.nth(6).getAttribute("aria-label")).toBe(`${labels[6]} · ${today} · 1m 0s`);
    expect(await slots.nth(5).getAttribute("aria-label")).toBe(`${labels[5]} · ${daysBefore(today, 1)} · 1m 30s`);
    expect(await slots.nth(0).getAttribute("aria-label")).toBe(`${labels[0]} · ${daysBefore(today, 6)} · 0s`);
    expect(await page.textContent(".history-standing")).toContain("Day streak · 2");
    // The newest session shows the wall time it was stored at, so page and test share the zone.
    expect(await page.textContent(".history-entry")).toContain(" · 09:01");
    await page.close();
  });
});
