// The Practice tab in Chromium: screenshots in two themes at two sizes with the accessibility
// audit, and the coach's runs through the web host: a routine with a record per playing part and
// its summary and its large view, a play-back exercise tapped by the test, an assignment exported,
// loaded back and played, and adaptive tempo from graded taps.
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import type { SessionRecord } from "../src/practice/record";
import type { GuidedRecord } from "../src/practice/guidedRecord";
import { openFrame } from "./frameSession";
import { audit, settle } from "./looks";
import { fileSession } from "./session";

const SHOTS = join(process.cwd(), "test-results", "practice");
const FACES = ["16px Figtree", "16px 'EB Garamond'", "40px 'Bodoni Moda'"];
const session = fileSession("sources");
beforeAll(() => mkdirSync(SHOTS, { recursive: true }));

async function practiceTab(page: Page): Promise<void> {
  await page.click(".tabs .tab:has-text('Practice')");
  await page.waitForSelector(".coach-card");
}

/** The practice records in the real IndexedDB, as the history publishes them, newest first. */
const history = (page: Page) => page.evaluate(() => window.app.practice.history as unknown as GuidedRecord[]);

/** The newest routine's records: the browser profile keeps the earlier tests' records too. */
async function newestRoutine(page: Page): Promise<GuidedRecord[]> {
  const records = await history(page);
  const id = records[0]?.routine?.id;
  return records.filter((record) => id !== undefined && record.routine?.id === id);
}

/** Taps each beat as the screen shows it, skipping the beats `skip` names (bar, beat). */
async function tapBeats(page: Page, skip: string): Promise<void> {
  await page.evaluate((skip) => {
    const skipped = new Function("bar", "beat", `return ${skip};`) as (bar: number, beat: number) => boolean;
    let last = -1;
    const tick = () => {
      const beat = window.app.screen.beat;
      if (beat && beat.index !== last) {
        last = beat.index;
        if (beat.bar >= 0 && !skipped(beat.bar, beat.beat)) window.app.gradeTap();
      }
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }, skip);
}

test.each([
  ["Ivory", 375, 600],
  ["Ivory", 1160, 820],
  ["Night", 375, 600],
  ["Night", 1160, 820],
] as const)("the Practice tab in %s at %s × %s looks finished and passes the audit", async (theme, width, height) => {
  const page = await openFrame(session, { theme, width, height });
  await practiceTab(page);
  await settle(page, FACES);
  await page.screenshot({ path: join(SHOTS, `practice-${width}x${height}-${theme}.png`), fullPage: true });
  expect(await audit(page)).toEqual([]);
  expect(await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)).toBe(0);
  await page.close();
});

test("custom intervals run through the web host: one record per repetition and the summary", async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.app.setSettings({ intervals: { bpm: 240, bars: 2, times: 2, rest: 1 } }));
  await practiceTab(page);
  await tapBeats(page, "false");
  await page.click(".practice-card:has(#intervals-title) > button");
  await page.waitForSelector(".practice-run");
  // The switch to the large view: it fills the screen until the routine ends.
  await page.click(".practice-run-head button[aria-label='Full-screen metronome']");
  await page.waitForSelector(".practice-run[data-large]");
  await page.screenshot({ path: join(SHOTS, "routine-large.png") });
  const box = await page.locator(".practice-run").boundingBox();
  expect([box?.x, box?.y, box?.width, box?.height]).toEqual([0, 0, 1160, 820]);
  expect(await page.evaluate(() => document.fullscreenElement !== null)).toBe(true);
  await page.waitForSelector(".routine-summary", { timeout: 20_000 });
  expect(await page.evaluate(() => [window.app.screen.view, document.fullscreenElement])).toEqual(["pendulum", null]);
  await page.screenshot({ path: join(SHOTS, "intervals-summary.png") });
  const records = await newestRoutine(page);
  expect(records.map((record) => [record.routine?.index, record.routine?.total, record.routine?.kind, record.routine?.full, record.seconds])).toEqual([
    [2, 2, "repetition", true, 2],
    [1, 2, "repetition", true, 2],
  ]);
  expect(records.every((record) => record.score !== null && record.played > 0)).toBe(true);
  expect(await page.textContent(".summary-state")).toBe("✓ Done");
  // A row opens its part's report.
  await page.click(".routine-summary li:first-child button");
  await page.waitForSelector("dialog[open].practice-result");
  expect(await page.evaluate(() => window.app.practice.result?.id)).toBe(records[1]?.id);
  expect(await page.textContent(".practice-result p.report-part")).toBe("Repetitions 1 / 2");
  await page.close();
});

test("a whole daily routine of 5 minutes: a record per playing part with its routine and the summary", async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.app.setSettings({ minutes: 5 }));
  await practiceTab(page);
  await tapBeats(page, "false");
  await page.click(".routine-card > button");
  await page.waitForSelector(".practice-run");
  await page.screenshot({ path: join(SHOTS, "routine-running.png") });
  await page.waitForSelector(".routine-summary", { timeout: 330_000 });
  const records = await newestRoutine(page);
  const id = records[0]?.routine?.id;
  expect(records.map((record) => record.routine)).toEqual([
    { id, index: 3, total: 3, kind: "recap", full: true, finished: true },
    { id, index: 2, total: 3, kind: "mainSet", full: true, finished: false },
    { id, index: 1, total: 3, kind: "warmUp", full: true, finished: false },
  ]);
  const credited = records.reduce((sum, record) => sum + record.seconds, 0);
  expect(credited).toBeGreaterThan(240);
  expect(credited).toBeLessThanOrEqual(300);
  expect(await page.locator(".routine-summary li").count()).toBe(3);
  await page.close();
}, 400_000);

test("a play-back exercise tapped by the test records its answer with met", async () => {
  const page = await openFrame(session);
  await practiceTab(page);
  // basic 0: 2 0 1 0 1 0 1 0, tapped on its sounding steps only.
  await tapBeats(page, "[1, 3, 5, 7].includes(beat)");
  await page.click(".library-card button:has-text('Play it back')");
  await page.waitForSelector(".practice-run");
  await page.screenshot({ path: join(SHOTS, "exercise-running.png") });
  await page.waitForFunction(() => window.app.coach.exercise === null, undefined, { timeout: 60_000 });
  await page.waitForFunction(() => (window.app.practice.history[0] as GuidedRecord | undefined)?.echo !== undefined);
  const [record] = (await history(page)) as (SessionRecord & GuidedRecord)[];
  expect(record?.echo).toMatchObject({ kind: "basic", index: 0, goal: 90, version: 1, full: true });
  expect(record?.echo?.met).toBe(record!.score !== null && record!.score >= 90 && record!.played > 0);
  expect([record!.bars, record!.played + record!.miss]).toEqual([2, 8]);
  await page.close();
});

test("an assignment exported, loaded back and played to its end records its task with met", async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.app.patch({ bpm: 240, count: 1 }));
  await practiceTab(page);
  const card = page.locator(".assignment-card");
  await card.getByLabel("Piece or instructions").fill("Scales, hands apart");
  await card.getByLabel("Bars").fill("2");
  await card.getByLabel("Target %").fill("80");
  await card.getByLabel("Target %").press("Enter");
  const saving = page.waitForEvent("download");
  await card.getByRole("button", { name: "Export assignment" }).click();
  const download = await saving;
  expect(download.suggestedFilename()).toBe("Veltano-lesson.veltano-task");
  const text = readFileSync(await download.path(), "utf8");
  const file = JSON.parse(text) as Record<string, unknown>;
  expect([file["type"], file["version"], file["title"], file["bars"], file["goal"], file["bpm"]]).toEqual(["veltano.task", 1, "Scales, hands apart", 2, 80, 240]);
  await card.locator("input[type=file]").setInputFiles({ name: "lesson.veltano-task", mimeType: "application/json", buffer: Buffer.from(text) });
  await card.locator(".library-title", { hasText: "Scales, hands apart" }).waitFor();
  expect(await card.locator(".practice-quiet").textContent()).toBe("Target 2 Bars · 80%");
  await page.screenshot({ path: join(SHOTS, "assignment-loaded.png") });
  await tapBeats(page, "false");
  await card.getByRole("button", { name: "Start practice" }).click();
  await page.waitForFunction(() => (window.app.practice.history[0] as GuidedRecord | undefined)?.task !== undefined, undefined, { timeout: 30_000 });
  const [record] = (await history(page)) as (SessionRecord & GuidedRecord)[];
  const met = record!.score !== null && record!.score >= 80 && record!.played > 0;
  expect(record?.task).toEqual({ id: file["id"], title: "Scales, hands apart", goal: 80, bars: 2, bpm: 240, complete: true, met });
  expect([record?.goal, record?.song, record?.bars, record!.played + record!.miss]).toEqual([met, "", 2, 8]);
  await page.close();
});

test("the adaptive trainer changes the running tempo bar by bar from graded taps", async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.app.patch({ mode: "adaptive", every: 1, bpm: 150, limit: 160 }));
  await practiceTab(page);
  // Every other beat missed: each bar scores about half and lowers the tempo by 10.
  await tapBeats(page, "beat % 2 === 1");
  await page.click(".practice-card:has(#training-title) button:has-text('Start practice')");
  await page.waitForFunction(() => window.screenBeats.some((beat) => beat.bpm <= 130), undefined, { timeout: 30_000 });
  const tempos = await page.evaluate(() => [...new Set(window.screenBeats.map((beat) => beat.bpm))]);
  expect(tempos.slice(0, 3)).toEqual([150, 140, 130]);
  await page.evaluate(() => window.app.stop());
  // The trainer's tempo changes made no undo steps: one undo returns to before the mode was set.
  await page.evaluate(() => window.app.undo());
  expect(await page.evaluate(() => [window.app.pattern.mode, window.app.pattern.bpm])).toEqual(["normal", 120]);
  await page.close();
});
