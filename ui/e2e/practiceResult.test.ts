// A graded run in the real application in Chromium: its report dialog with the score, the counts
// and the timing, closed by its own control, and its record in the history; and the error text a
// platform's record store raises.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { openFrame } from "./frameSession";

const SHOTS = join(process.cwd(), "test-results", "practice");
const session = fileSession("sources");

test("stopping a tapped run shows its result; its close control closes it and the record stays in the history", async () => {
  const page = await openFrame(session);
  await page.keyboard.press(" ");
  await page.waitForFunction(() => window.app.screen.run, undefined, { timeout: 10_000 });
  // Each beat tapped 20 ms late, on the playback clock, as the tap pad would place it.
  await page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        let tapped = 0;
        const tap = () => {
          for (const beat of window.screenBeats.slice(tapped)) window.app.studio.listening.hit(beat.at + 0.02);
          tapped = window.screenBeats.length;
          if (tapped >= 6) resolve();
          else requestAnimationFrame(tap);
        };
        tap();
      }),
  );
  // Stopped once the sixth tap lies in the past: a note after the end of the run is not graded.
  await page.waitForFunction(() => window.app.studio.now() - window.app.studio.latency() > (window.screenBeats[5]?.at ?? Infinity) + 0.05);
  await page.keyboard.press(" ");
  const close = page.locator("dialog[open] [data-practice-close]");
  await close.waitFor({ timeout: 10_000 });
  expect(await page.locator("#dialog-title").textContent()).toBe("Practice report");
  const shown = await page.evaluate(() => window.app.practice.result);
  // Beats that came after the last tap, before the stop, are missed.
  expect(await page.locator(".practice-score strong").textContent()).toBe(`${shown?.score}%`);
  expect(shown?.played).toBeGreaterThanOrEqual(6);
  expect(await page.locator(".report-timing").textContent()).toBe("MAE 20.0 ms · σ 0.0 ms");
  const counts = await page.locator(".practice-counts div").allTextContents();
  expect(counts).toEqual(["Early0", `On time${shown?.played}`, "Late0", `Missed${shown?.miss}`, "Extra0", `Combo${shown?.best}`]);
  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: join(SHOTS, "practice-result.png") });
  await close.click();
  await page.waitForFunction(() => window.app.screen.dialog === null);
  const history = await page.evaluate(() => window.app.practice.history.map((record) => [record.played, record.score !== null]));
  expect(history[0]).toEqual([expect.any(Number), true]);
  expect(history[0]?.[0]).toBeGreaterThanOrEqual(6);
  await page.close();
});

test('a window event "practice-save-error" shows the general error text', async () => {
  const page = await openFrame(session);
  await page.evaluate(() => window.dispatchEvent(new Event("practice-save-error")));
  await expect.poll(() => page.locator(".toast").textContent()).toBe("Could not complete that action. Check the file or permission.");
  await page.close();
});
