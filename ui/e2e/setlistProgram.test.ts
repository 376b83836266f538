// A setlist program played on the web host in real Chromium: entry after entry, each with its own
// count-in and bar count, the stored pattern and loaded preset following the engine.
import { expect, test } from "vitest";
import { defaultPattern } from "../src/model/pattern";
import { fileSession } from "./session";

const session = fileSession("sources");

test("a program plays entry after entry and stops after the last", async () => {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  const base = defaultPattern();
  const presets = [
    { name: "Opener", id: "first", p: { ...base, bpm: 240, count: 1, end: 2 } },
    { name: "Closer", id: "second", p: { ...base, bpm: 300, groups: [3], tracks: [{ steps: [2, 1, 1], sound: 5, gain: 0.9 }], end: 1 } },
  ];
  await page.evaluate((presets) => {
    localStorage.clear();
    localStorage.setItem("veltano.presets", JSON.stringify(presets));
  }, presets);
  await page.goto(`${session.baseUrl}e2e/pages/program.html`);
  await page.getByRole("button", { name: "Play setlist" }).click();
  await expect.poll(() => page.evaluate(() => window.program.log.some(([kind]) => kind === "finished")), { timeout: 15_000 }).toBe(true);

  const { log, updates } = await page.evaluate(() => ({ log: window.program.log, updates: window.program.updates }));
  expect(log).toEqual([["loaded", "first", 240], ["record", "first"], ["loaded", "second", 300], ["finished"]]);
  const steps = updates.flatMap((update) => (update.type === "beat" ? [[update.bar, update.beat, update.bpm]] : update.type === "song" ? [["song", update.song]] : []));
  // One count-in bar and two bars of 4 at 240, then straight into one bar of 3 at 300 (no count-in).
  expect(steps).toEqual([
    [-1, 0, 240], [-1, 1, 240], [-1, 2, 240], [-1, 3, 240],
    [0, 0, 240], [0, 1, 240], [0, 2, 240], [0, 3, 240],
    [1, 0, 240], [1, 1, 240], [1, 2, 240], [1, 3, 240],
    ["song", 1],
    [0, 0, 300], [0, 1, 300], [0, 2, 300],
  ]);
  expect(await page.evaluate(() => [window.program.playing(), window.program.run(), JSON.parse(localStorage.getItem("veltano.pattern") ?? "{}").bpm])).toEqual([false, 0, 300]);
  await page.close();
});
