// The audio controller on the web host in real Chromium: a real audio context and the worklet.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import type { StudioUpdate } from "../src/audio/studio";
import { fileSession } from "./session";

const session = fileSession("sources");

async function openStudio(prepare?: (page: Page) => Promise<unknown>): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await prepare?.(page);
  await page.goto(`${session.baseUrl}e2e/pages/studio.html`);
  await page.waitForFunction(() => "studio" in window);
  return page;
}

const beats = (page: Page) =>
  page.evaluate(() => window.studio.updates.filter((update) => update.type === "beat")) as Promise<
    Extract<StudioUpdate, { type: "beat" }>[]
  >;

test("a web run reports beats on the context clock, changes live, stops and lets the context sleep", async () => {
  const page = await openStudio();
  expect(await page.evaluate(() => window.studio.start({ bpm: 240 }, 0.08))).toBe(true);
  await expect.poll(async () => (await beats(page)).length, { timeout: 10_000 }).toBeGreaterThanOrEqual(4);
  const first = await beats(page);
  expect(first.slice(0, 4).map((beat) => [beat.index, beat.bar, beat.beat, beat.bpm, beat.span])).toEqual([
    [0, 0, 0, 240, 0.25],
    [1, 0, 1, 240, 0.25],
    [2, 0, 2, 240, 0.25],
    [3, 0, 3, 240, 0.25],
  ]);
  const start = first[0]?.at ?? 0;
  first.slice(0, 4).forEach((beat, k) => expect(beat.at).toBeCloseTo(start + k * 0.25, 9));
  expect(await page.evaluate(() => window.studio.now())).toBeGreaterThan(start);

  await page.evaluate(() => window.studio.change({ bpm: 120 }));
  await expect.poll(async () => (await beats(page)).some((beat) => beat.bpm === 120), { timeout: 10_000 }).toBe(true);
  const afterChange = await beats(page);
  const changed = afterChange.findIndex((beat) => beat.bpm === 120);
  // The step in progress keeps its length; the new tempo starts with the next one.
  expect((afterChange[changed]?.at ?? 0) - (afterChange[changed - 1]?.at ?? 0)).toBeCloseTo(0.25, 9);

  await page.evaluate(() => window.studio.stop());
  const stopped = (await beats(page)).length;
  // Once the idle context sleeps nothing more can sound: at most the step already on its way came in.
  await expect.poll(() => page.evaluate(() => window.studio.contextState()), { timeout: 10_000 }).toBe("suspended");
  expect((await beats(page)).length).toBeLessThanOrEqual(stopped + 1);
  expect(await page.evaluate(() => window.studio.run())).toBe(0);
  await page.close();
});

test("an engine module that cannot be fetched fails the start with audio engine unavailable, and is fetched again", async () => {
  let refusing = true;
  let requests = 0;
  const page = await openStudio((opening) =>
    opening.route("**/core.wasm", async (route) => {
      requests += 1;
      if (refusing) await route.fulfill({ status: 404, body: "" });
      else await route.continue();
    }),
  );
  // The page fetched the module in advance, without a native player; that failure shows at the start.
  expect(await page.evaluate(() => window.studio.start())).toBe("audio engine unavailable");
  expect(requests).toBe(2);
  refusing = false;
  expect(await page.evaluate(() => [window.studio.run(), window.studio.contextState()])).toEqual([0, "closed"]);
  expect(await page.evaluate(() => window.studio.start())).toBe(true);
  await expect.poll(async () => (await beats(page)).length, { timeout: 10_000 }).toBeGreaterThan(0);
  await page.close();
});

test("a processor error is reported as a fault and closes the context; the next start prepares a new one", async () => {
  const page = await openStudio();
  expect(await page.evaluate(() => window.studio.startFaulty())).toBe(true);
  await expect.poll(() => page.evaluate(() => window.studio.updates), { timeout: 10_000 }).toContainEqual({ type: "fault" });
  expect(await page.evaluate(() => window.studio.contextState())).toBe("closed");
  await page.evaluate(() => window.studio.stop());
  expect(await page.evaluate(() => window.studio.start())).toBe(true);
  await expect.poll(async () => (await beats(page)).length, { timeout: 10_000 }).toBeGreaterThan(0);
  expect(await page.evaluate(() => window.studio.contextState())).toBe("running");
  await page.close();
});
