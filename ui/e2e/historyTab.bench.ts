// Prints the History tab's render times in Chromium over 10 000 stored sessions: the tab opened
// from the metronome, and the list refiltered from the last 7 days to all dates.
import { test } from "vitest";
import { localDay, type SessionRecord } from "../src/practice/record";
import { openFrame } from "./frameSession";
import { storeOnly } from "./harnessPage";
import { session } from "../tests/history/historyFixtures";
import { fileSession } from "./session";

const COUNT = 10_000;
const ROUNDS = 9;
const browser = fileSession("sources");

function sessions(): SessionRecord[] {
  const now = Date.now();
  return Array.from({ length: COUNT }, (_, k) => {
    const at = now - k * 3_600_000;
    return session(localDay(new Date(at)), {
      id: `bench-${k}`,
      at,
      instrument: k % 3 === 0 ? "Guitar" : "Piano",
      bpm: 80 + (k % 120),
      seconds: 30 + (k % 300),
      score: k % 7 === 0 ? null : 60 + (k % 40),
      best: 4 + (k % 60),
    });
  });
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;

test("the History tab with 10 000 sessions", async () => {
  await storeOnly(browser, sessions());
  const page = await openFrame(browser);
  await page.waitForFunction((count) => window.app.practice.history.length === count, COUNT, { timeout: 60_000 });
  // The tabs' module is loaded once before anything is timed.
  await page.evaluate(() => window.app.setTab("history"));
  await page.waitForSelector(".history-list");
  // Time from the change to the DOM that shows it, as the page's own clock sees it.
  const timed = (change: string, shown: string) =>
    page.evaluate(
      ([change, shown]) =>
        new Promise<number>((resolve) => {
          const start = performance.now();
          const done = () => document.querySelector(".history-range")?.textContent === shown || (shown === "" && document.querySelector(".history-list"));
          const observer = new MutationObserver(() => {
            if (!done()) return;
            observer.disconnect();
            resolve(performance.now() - start);
          });
          observer.observe(document.body, { subtree: true, childList: true, characterData: true });
          new Function("app", change)(window.app);
        }),
      [change, shown] as const,
    );
  const opened: number[] = [];
  const refiltered: number[] = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    await page.evaluate(() => window.app.setTab("metro"));
    await page.waitForSelector(".history-list", { state: "detached" });
    opened.push(await timed('app.setTab("history")', ""));
    refiltered.push(await timed('app.filterHistory({ type: "historyPeriod", period: 0 })', `1–32 / ${10_000}`));
    await page.evaluate(() => window.app.filterHistory({ type: "historyPeriod", period: 7 }));
  }
  console.log(`History tab, ${COUNT} sessions: opened ${median(opened).toFixed(1)} ms, refiltered to all dates ${median(refiltered).toFixed(1)} ms (medians of ${ROUNDS})`);
  await page.close();
});
