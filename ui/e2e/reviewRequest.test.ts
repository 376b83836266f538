// The page's own review scheduler in the application screen: real listeners, calm-moment test,
// clock and review database, over a desktop bridge that reports a store package.
import { expect, test } from "vitest";
import { startClockAt } from "./pageClock";
import { storedReviewRecord, storeReviewRecord } from "./reviewRecord";
import { fileSession } from "./session";
import { storePackageBridge } from "./storePackageBridge";

const session = fileSession("sources");
const DAY = 86_400_000;

test("a practice that makes the installation eligible asks the store once, 3 s later, on a quiet page", async () => {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  // Noon UTC on a fixed day: the record's days are the page's own, and no midnight falls in the test.
  await startClockAt(page, Date.UTC(2027, 2, 10, 12));
  await page.addInitScript(storePackageBridge);
  await page.addInitScript(() => localStorage.setItem("veltano.settings", '{"lang":"en"}'));
  await page.goto(`${session.baseUrl}e2e/pages/frame.html`);
  await page.waitForFunction(() => "app" in window);
  await page.bringToFront();

  const { now, today } = await page.evaluate(() => {
    const date = new Date();
    return { now: date.getTime(), today: date.getFullYear() * 10_000 + (date.getMonth() + 1) * 100 + date.getDate() };
  });
  // Four days of use in five sessions on this version, one practice short, active a minute ago.
  await storeReviewRecord(page, {
    firstUsed: now - 4 * DAY,
    sessions: 5,
    days: 4,
    core: 4,
    counts: { practice: 4 },
    attempts: [],
    versions: {},
    version: "1.2.3",
    build: "45",
    lastActive: now - 60_000,
    lastDay: today,
    sessionAttempts: 0,
    fresh: false,
  });

  const practiced = await page.evaluate(async () => {
    await window.app.reviewPractice();
    return performance.now();
  });
  const asked = await page.waitForFunction(() => window.bridgeCalls.find(({ command }) => command === "request_review")?.at, undefined, { timeout: 15_000 });
  expect(Number(await asked.jsonValue()) - practiced).toBeGreaterThanOrEqual(3000);
  const record = (await storedReviewRecord(page)) as { attempts: number[] };
  expect(record).toMatchObject({ core: 5, counts: { practice: 5 }, sessionAttempts: 1, versions: { "1.2.3": 1 } });
  expect(record.attempts).toHaveLength(1);
  expect(await page.evaluate(() => window.bridgeCalls.filter(({ command }) => command === "request_review").length)).toBe(1);
  await page.close();
});
