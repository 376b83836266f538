// The report dialog of a record in the real application in Chromium: grades, an unscored record's
// parts, the plot, the focus's drill, the coach button, PNG and PDF downloads, and every theme
// audited with screenshots to look at.
import { mkdirSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import { defaultPattern } from "../src/model/pattern";
import { THEMES } from "../src/model/themes";
import type { GuidedRecord } from "../src/practice/guidedRecord";
import { practiceRecord } from "../tests/reports/reportFixtures";
import { openFrame } from "./frameSession";
import { audit, settle } from "./looks";
import { fileType, qpdfCheck } from "./reportFiles";
import { fileSession } from "./session";

const SHOTS = join(process.cwd(), "test-results", "reports");
const session = fileSession("sources");
beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

const REPORT = "dialog[open].practice-result";

/** A finished run's result becomes a record and, as after a run, opens its report. */
async function showRun(page: Page, fields: Partial<GuidedRecord>): Promise<void> {
  await page.evaluate(async (result) => {
    if (window.app.screen.dialog) window.app.closeDialog();
    await window.app.recordPractice(result, { pattern: window.app.pattern, song: "", silent: false, backing: false });
  }, practiceRecord(fields));
  await page.locator(REPORT).waitFor();
}

const text = (page: Page, selector: string) => page.locator(`${REPORT} ${selector}`).allTextContents();

test("scores of 95, 94, 70 and 69 grade S, A, B and C", async () => {
  const page = await openFrame(session);
  const shown: string[][] = [];
  for (const score of [95, 94, 70, 69]) {
    await showRun(page, { score });
    shown.push([...(await text(page, ".practice-score strong")), ...(await text(page, ".report-grade"))]);
  }
  expect(shown).toEqual([
    ["95%", "S"],
    ["94%", "A"],
    ["70%", "B"],
    ["69%", "C"],
  ]);
  await page.close();
});

const echo = { kind: "lessons" as const, index: 4, goal: 80, version: 1 as const, full: false, met: false };
const routine = { id: "routine-1", index: 2, total: 4, kind: "mainSet" as const, full: false, finished: false };
const task = { id: "0f6c2c1e-3a8b-4d5e-9f70-1a2b3c4d5e6f", title: "Étude no. 3", goal: 80, bars: 16, bpm: 100, complete: false, met: false };
const motion = { strokes: 40, early: 6, center: 27, late: 5 };

test("an unscored record shows a dash and no grade, counts or plot, but its exercise, motion, routine and task", async () => {
  const page = await openFrame(session);
  await showRun(page, { score: null, ungraded: "check", bars: 9, echo, routine, task, motion });
  expect(await text(page, ".practice-score")).toEqual(["—"]);
  expect(await page.locator(`${REPORT} :is(.report-grade, .practice-counts, .offsets-plot, .report-timing)`).count()).toBe(0);
  expect(await text(page, ":is(p.report-part, .report-part > p)")).toEqual([
    "Beginner · Chapter 1 · 5 · Stopped early",
    "Target 80% · Combo × 37",
    "Downstrokes 40 · Early 6 · On time 27 · Late 5",
    "Main practice 2 / 4 · Stopped early",
    "Étude no. 3",
    "Target 9 / 16 Bars · 80% · Stopped early",
  ]);
  expect(await text(page, ".focus-panel")).toEqual(["Too much noise to score reliably."]);
  expect(await page.locator(`${REPORT} .report-part .rhythm-grid`).count()).toBe(1);
  await page.close();
});

test("a scored record: the counts, one bar per offset of the last 64 with a stub for zero, and MAE with σ", async () => {
  const page = await openFrame(session);
  const offsets = [...new Array<number>(10).fill(-90), ...Array.from({ length: 63 }, (_, i) => (i % 3) * 30 - 30), 0];
  await showRun(page, { offsets, echo: { ...echo, full: true, met: true }, score: 88 });
  expect(await text(page, ".practice-counts div")).toEqual(["Early12", "On time179", "Late9", "Missed3", "Extra2", "Combo37"]);
  const bars = await page.locator(`${REPORT} .offset-bar`).evaluateAll((spans) =>
    spans.map((span) => [span.classList.contains("late") ? "late" : "early", (span as HTMLElement).style.height, span.parentElement?.title]),
  );
  expect(bars).toHaveLength(64);
  expect(bars.slice(0, 3)).toEqual([
    ["early", "15%", "-30 ms"],
    ["early", "1%", "0 ms"],
    ["late", "15%", "30 ms"],
  ]);
  expect(bars[63]).toEqual(["early", "1%", "0 ms"]);
  expect(await text(page, ".report-timing")).toEqual(["MAE 17.5 ms · σ 21.0 ms"]);
  // Met, with a next item: both buttons.
  expect(await text(page, ".report-part button")).toEqual(["Try again", "Next"]);
  expect(await text(page, ".report-part > p")).toEqual(["Beginner · Chapter 1 · 5 ✓", "Target 80% · Combo × 37"]);
  await page.close();
});

test('the drill closes the report and plays at the current volume; "Practice coach" opens the Practice tab', async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.app.patch({ volume: 0.35 }));
  const drill = { ...defaultPattern(), bpm: 90, mode: "challenge" as const, end: 8, count: 1 };
  await showRun(page, { focus: { beat: 2, sub: 0, kind: "late", count: 9, total: 17, clean: 5, ms: 41, bpm: 100 }, drill, weak: 2 });
  await page.click(`${REPORT} button:has-text('Repeat this bar')`);
  await page.waitForFunction(() => window.app.screen.dialog === null && window.app.screen.tab === "practice" && window.app.pattern.bpm === 90);
  expect(await page.evaluate(() => [window.app.pattern.volume, window.app.pattern.end])).toEqual([0.35, 8]);
  await page.evaluate(() => window.app.stop(true));
  await page.evaluate(() => window.app.setTab("metro"));
  await showRun(page, {});
  await page.click(`${REPORT} button:has-text('Practice coach')`);
  await page.waitForFunction(() => window.app.screen.dialog === null && window.app.screen.tab === "practice");
  await page.close();
});

test('"PNG" and "PDF" download the report as Veltano-practice.png and Veltano-practice.pdf', async () => {
  const page = await openFrame(session);
  await showRun(page, { offsets: [-12, 4, 0, 30] });
  const saved: Record<string, Buffer> = {};
  for (const button of ["PNG", "PDF"]) {
    const [file] = await Promise.all([page.waitForEvent("download"), page.click(`${REPORT} .report-actions button:text-is('${button}')`)]);
    saved[file.suggestedFilename()] = await readFile(await file.path());
  }
  expect(Object.keys(saved)).toEqual(["Veltano-practice.png", "Veltano-practice.pdf"]);
  expect(fileType(saved["Veltano-practice.png"]!)).toMatch(/^PNG image data, 1800 x 1200/);
  expect(fileType(saved["Veltano-practice.pdf"]!)).toMatch(/^PDF document, version 1\.4/);
  expect(qpdfCheck(saved["Veltano-practice.pdf"]!)).toContain("No syntax or stream encoding errors found");
  await page.close();
});

test.each([
  ["PNG", "the picture cannot be encoded", "(callback) => callback(null)"],
  ["PDF", "the browser encodes PNG where JPEG was asked", "function (callback) { return original.call(this, callback, 'image/png'); }"],
])('"%s" when %s: the general error text, the word "image" in the console, no file', async (button, _, encoder) => {
  const page = await openFrame(session);
  await showRun(page, {});
  const warnings: string[] = [];
  page.on("console", (message) => void (message.type() === "warning" && warnings.push(message.text())));
  let downloads = 0;
  page.on("download", () => void (downloads += 1));
  await page.evaluate((encoder) => {
    const original = HTMLCanvasElement.prototype.toBlob;
    HTMLCanvasElement.prototype.toBlob = new Function("original", `return ${encoder};`)(original);
  }, encoder);
  await page.click(`${REPORT} .report-actions button:text-is('${button}')`);
  await expect.poll(() => page.locator(".dialog-alert").textContent()).toBe("Could not complete that action. Check the file or permission.");
  expect([warnings, downloads]).toEqual([["Error image"], 0]);
  await page.close();
});

test("the report is free of serious accessibility faults in every theme; screenshots at two sizes", async () => {
  const page = await openFrame(session);
  const drill = { ...defaultPattern(), bpm: 90, mode: "challenge" as const, end: 8, count: 1, div: 2 };
  await showRun(page, { echo: { ...echo, full: true, met: true }, motion, focus: { beat: 1, sub: 1, kind: "early", count: 6, total: 20, clean: 9, ms: -33, bpm: 100 }, drill, weak: 1 });
  const faults: Record<string, string[]> = {};
  for (const theme of THEMES) {
    await page.evaluate((theme) => window.app.setSettings({ theme }), theme);
    await page.waitForFunction((theme) => document.documentElement.dataset["theme"] === theme, theme);
    const found = await audit(page, ".dialog");
    if (found.length > 0) faults[theme] = found;
  }
  expect(faults).toEqual({});
  for (const theme of ["Ivory", "Night", "Neon", "Lemon"] as const) {
    await page.evaluate((theme) => window.app.setSettings({ theme }), theme);
    for (const [width, height] of [
      [375, 600],
      [1160, 820],
    ] as const) {
      await page.setViewportSize({ width, height });
      await settle(page, ["16px Figtree", "16px 'EB Garamond'"]);
      await page.screenshot({ path: join(SHOTS, `dialog-${theme}-${width}.png`) });
    }
  }
  await page.close();
});
