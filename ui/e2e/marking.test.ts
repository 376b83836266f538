import type { Page } from "playwright-core";
import { beforeAll, describe, expect, test } from "vitest";
import type { Reading } from "../src/lens/markingTypes";
import { groupingFor } from "../src/model/pattern";
import type { Scene } from "./pages/markingScenes";
import { fileSession } from "./session";

// Markings read from drawn pictures through the real path: shipped faces, core.wasm, a worker.
const session = fileSession("sources");
let page: Page;

beforeAll(async () => {
  page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/lens.html`);
  await page.waitForFunction(() => "lens" in window);
});

async function reading(scene: Scene): Promise<Reading | string> {
  const outcome = await page.evaluate((s) => window.lens.read(s), scene);
  return "reading" in outcome ? outcome.reading : outcome.failure;
}

const page1460 = { width: 1460, height: 1150 } as const;
const garamond = '500 FONT "EB Garamond"';

describe("the tempo is read from the text", () => {
  test.each<[string, number | null, Scene]>([
    ["a quarter note, equals sign and 96", 96, { ...page1460, staff: true, tempo: { kind: "note", value: 96, font: garamond } }],
    ["96 alone", null, { ...page1460, staff: true, tempo: { kind: "plain", value: 96, font: garamond }, meter: { n: 4, den: 4 } }],
    ["120 followed by BPM", 120, { ...page1460, staff: true, tempo: { kind: "bpm", value: 120, font: "500 FONT Figtree" } }],
    ["an equals sign and 500", null, { ...page1460, staff: true, tempo: { kind: "note", value: 500, font: garamond }, meter: { n: 3, den: 4 } }],
    ["no staff at all", 132, { ...page1460, staff: false, tempo: { kind: "note", value: 132, font: "bold FONT serif" } }],
  ])("%s gives %s", async (_name, bpm, scene) => {
    const read = await reading(scene);
    expect(typeof read === "string" ? null : read.bpm).toBe(bpm);
  });
});

describe("the meter is read from the first staff", () => {
  test.each<[number, number, number[]]>([
    [6, 8, [3, 3]],
    [7, 8, [2, 2, 3]],
    [3, 4, [3]],
    [12, 8, [3, 3, 3, 3]],
  ])("%s/%s is read and applies as %j", async (n, den, groups) => {
    const read = await reading({ ...page1460, staff: true, meter: { n, den } });
    expect(read).toEqual({ bpm: null, meter: { n, den } });
    expect(groupingFor(n)).toEqual(groups);
  });
});

describe("photographed pages still read", () => {
  const marked: Scene = { ...page1460, staff: true, tempo: { kind: "note", value: 96, font: garamond }, meter: { n: 6, den: 8 } };
  const plain = { degrees: 0, shear: 0, blur: 0, contrast: 1, noise: 0, shade: 0, seed: 7 };
  test.each<[string, Scene["photo"]]>([
    ["tilted by 2°", { ...plain, degrees: 2 }],
    ["noisy", { ...plain, noise: 28 }],
    ["low in contrast", { ...plain, contrast: 0.35 }],
    ["warped, blurred and shaded", { ...plain, degrees: -1.5, shear: 0.02, blur: 1, shade: 0.3, noise: 8 }],
  ])("%s", async (_name, photo) => {
    expect(await reading({ ...marked, photo })).toEqual({ bpm: 96, meter: { n: 6, den: 8 } });
  });
});

test("an empty page is unreadable, and a reading past its time limit times out", async () => {
  expect(await reading({ ...page1460, staff: false })).toBe("unreadable");
  const late = await page.evaluate((s) => window.lens.read(s, 1), { ...page1460, staff: true, meter: { n: 6, den: 8 } });
  expect(late).toEqual({ failure: "timeout" });
});

test("a 3000 × 2000 picture is scaled by 0.4867 to 1460 × 973, and a small one is kept", async () => {
  expect(await page.evaluate(() => [window.lens.scaled(3000, 2000), window.lens.scaled(800, 600)])).toEqual([
    { w: 1460, h: 973 },
    { w: 800, h: 600 },
  ]);
});

test("the templates come from every face once per run", async () => {
  const built = await page.evaluate(() => window.lens.templateCount());
  expect(built.same).toBe(true);
  expect(built.count).toBe(10 + 7 * 14);
  expect(built.fonts).toEqual([
    "132px Bravura",
    '500 85px "EB Garamond"',
    "500 85px Figtree",
    "80px serif",
    "bold 80px serif",
    "80px sans-serif",
    "bold 80px sans-serif",
    "80px monospace",
  ]);
});
