import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { DAY, deleteReviewDatabase, ELIGIBLE_HISTORY, FakeClock, FakeHost, HOUR, MINUTE, openPage, START } from "./reviewFixture";

let clock: FakeClock;
let host: FakeHost;

beforeEach(async () => {
  await deleteReviewDatabase();
  clock = new FakeClock(START);
  host = new FakeHost(clock);
});

afterEach(() => vi.restoreAllMocks());

type Page = ReturnType<typeof openPage>;
const LAST = ELIGIBLE_HISTORY[ELIGIBLE_HISTORY.length - 1]!;

/** Every practice of the history but the last, on a busy page. */
async function practiceBeforeLast(page: Page): Promise<void> {
  for (const time of ELIGIBLE_HISTORY.slice(0, -1)) await page.practiceAt(time);
}

describe("the eligible installation", () => {
  test("gets one request 3 s after the practice when idle with no dialog open", async () => {
    const page = openPage(clock, host);
    await practiceBeforeLast(page);
    page.scheduler.setIdle(true);
    await page.practiceAt(LAST);
    await clock.advance(2999);
    expect(host.requests).toEqual([]);
    await clock.advance(1);
    expect(host.requests).toEqual([LAST + 3000]);
    await page.practiceAt(LAST + 10 * MINUTE);
    await clock.advance(HOUR);
    expect(host.requests).toEqual([LAST + 3000]);
  });

  // Each case runs with the page idle and the moment safe unless it says otherwise.
  const keptBack: [string, (page: Page, safe: { now: boolean }) => Promise<void>][] = [
    ["a key press during the delay", async (page) => {
      await page.practiceAt(LAST);
      await clock.advance(1000);
      page.scheduler.cancel();
    }],
    ["the page going busy during the delay", async (page) => {
      await page.practiceAt(LAST);
      await clock.advance(1000);
      page.scheduler.setIdle(false);
      page.scheduler.setIdle(true);
    }],
    ["a dialog open when the delay ends", async (page, safe) => {
      safe.now = false;
      await page.practiceAt(LAST);
    }],
    ["a practice while the page is hidden", async (page) => {
      await page.practiceAt(LAST, false);
    }],
    ["a package not from the store", async (page) => {
      host.installed = { platform: "windows", available: false, version: "1.0.0", build: "0" };
      await page.practiceAt(LAST);
    }],
    ["no package at all", async (page) => {
      host.installed = null;
      await page.practiceAt(LAST);
    }],
    ["a record that cannot be stored", async (page) => {
      vi.spyOn(IDBObjectStore.prototype, "put").mockImplementation(() => {
        throw new DOMException("quota", "QuotaExceededError");
      });
      await page.practiceAt(LAST);
    }],
    ["switching requests off during the delay", async (page) => {
      await page.practiceAt(LAST);
      await clock.advance(1000);
      await page.scheduler.setEnabled(false);
    }],
  ];
  test.each(keptBack)("is not asked after %s", async (_, act) => {
    const safe = { now: true };
    const page = openPage(clock, host, () => safe.now);
    await practiceBeforeLast(page);
    page.scheduler.setIdle(true);
    await act(page, safe);
    await clock.advance(10 * MINUTE);
    expect(host.requests).toEqual([]);
  });

  // The practice leaves a candidate while its result dialog keeps the page busy.
  test.each([
    [30_000, [LAST + 33_000]],
    [87_000, [LAST + 90_000]],
    [88_000, []],
  ])("a practice whose page turns idle %i ms later is asked at %j", async (idleAfter, requests) => {
    const page = openPage(clock, host);
    await practiceBeforeLast(page);
    await page.practiceAt(LAST);
    await clock.advance(idleAfter);
    page.scheduler.setIdle(true);
    await clock.advance(10 * MINUTE);
    expect(host.requests).toEqual(requests);
  });
});

describe("requirements", () => {
  // Histories just short of one requirement each; the last practice is on an idle page.
  test.each([
    ["four sessions", [START, START + DAY, START + 2 * DAY, START + 3 * DAY + 2 * HOUR]],
    ["two active days", [START, START + 10 * HOUR, START + 11 * HOUR, START + 12 * HOUR, START + 3 * DAY + 2 * HOUR]],
    ["less than three days since first use", [START, START + DAY, START + 2 * DAY, START + 2 * DAY + 2 * HOUR, START + 2 * DAY + 12 * HOUR, START + 2 * DAY + 23 * HOUR]],
  ])("%s never ask", async (_, history) => {
    const page = openPage(clock, host);
    for (const time of history.slice(0, -1)) await page.practiceAt(time);
    page.scheduler.setIdle(true);
    await page.practiceAt(history[history.length - 1]!);
    await clock.advance(HOUR);
    expect(host.requests).toEqual([]);
  });

  test.each([
    ["a new version", "1.1.0", "0"],
    ["a new build", "1.0.0", "1"],
  ])("the first session after %s never asks; the next one does", async (_, version, build) => {
    const page = openPage(clock, host);
    await practiceBeforeLast(page);
    host.setVersion(version, build);
    page.scheduler.setIdle(true);
    await page.practiceAt(LAST);
    await clock.advance(10 * MINUTE);
    await page.practiceAt(LAST + 20 * MINUTE);
    await clock.advance(10 * MINUTE);
    expect(host.requests).toEqual([]);
    const nextSession = LAST + 20 * MINUTE + 31 * MINUTE;
    await page.practiceAt(nextSession);
    await clock.advance(10 * MINUTE);
    expect(host.requests).toEqual([nextSession + 3000]);
  });
});

describe("limits after a request", () => {
  // Each step is a practice session of its own on an idle page; a new version first needs a
  // session of its own, which never asks.
  const steps: [string, number, string, boolean][] = [
    ["the same version the next day", 4, "1.0.0", false],
    ["a new version within 60 days", 40, "1.1.0", false],
    ["a new version after 60 days", 3 + 61, "1.2.0", true],
    ["the third request within 365 days", 3 + 122, "1.3.0", true],
    ["a fourth within 365 days", 3 + 183, "1.4.0", false],
    ["once the first is a year old", 3 + 366, "1.5.0", true],
  ];
  test("one request per version, none within 60 days, at most 3 within 365 days", async () => {
    const page = openPage(clock, host);
    await practiceBeforeLast(page);
    page.scheduler.setIdle(true);
    await page.practiceAt(LAST);
    await clock.advance(MINUTE);
    expect(host.requests).toHaveLength(1);
    const outcomes: [string, boolean][] = [];
    for (const [name, day, version] of steps) {
      const asked = host.requests.length;
      host.setVersion(version);
      await page.practiceAt(START + day * DAY);
      await page.practiceAt(START + day * DAY + HOUR);
      await clock.advance(MINUTE);
      outcomes.push([name, host.requests.length > asked]);
    }
    expect(outcomes).toEqual(steps.map(([name, , , asked]) => [name, asked]));
  });
});

describe("the review switch", () => {
  test("switched off stops requests and survives a restart", async () => {
    const first = openPage(clock, host);
    expect(await first.scheduler.enabled()).toBe(true);
    await practiceBeforeLast(first);
    await first.scheduler.setEnabled(false);
    first.scheduler.setIdle(true);
    await first.practiceAt(LAST);
    await clock.advance(HOUR);
    expect(host.requests).toEqual([]);

    const restarted = openPage(clock, host);
    expect(await restarted.scheduler.enabled()).toBe(false);
    restarted.scheduler.setIdle(true);
    await restarted.practiceAt(START + 4 * DAY);
    await clock.advance(HOUR);
    expect(host.requests).toEqual([]);

    await restarted.scheduler.setEnabled(true);
    expect(await openPage(clock, host).scheduler.enabled()).toBe(true);
    await restarted.practiceAt(START + 5 * DAY);
    await clock.advance(HOUR);
    expect(host.requests).toEqual([START + 5 * DAY + 3000]);
  });
});
