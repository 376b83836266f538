// The report picture drawn by real Chromium: a record's and a period's, saved to look at; the real
// canvas's pixels where a note right on time leaves its stub; and the PDF around the picture, which
// qpdf accepts and poppler renders close to the PNG.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import type { ReportEntry } from "../src/reports/reportEntry";
import { practiceRecord } from "../tests/reports/reportFixtures";
import { defaultPattern } from "../src/model/pattern";
import { fileSession } from "./session";
import { fileType, pictureDifference, pngSize, popplerPage, qpdfCheck } from "./reportFiles";

declare global {
  interface Window {
    importModule(path: string): Promise<never>;
  }
}

const SHOTS = join(process.cwd(), "test-results", "reports");
const session = fileSession("sources");
let page: Page;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  // The faces come with the interface's style sheet.
  await page.evaluate(() => window.importModule("/src/screens/theme.css"));
});

/** The report file of an entry (a period when `days` is given), made in the page. */
async function report(entry: ReportEntry | { records: ReportEntry[]; days: string[] | null }, pdf: boolean): Promise<{ type: string; bytes: Uint8Array }> {
  const { type, data } = await page.evaluate(
    async ({ entry, pdf }) => {
      const { reportImage } = (await window.importModule("/src/reports/reportImage.ts")) as typeof import("../src/reports/reportImage");
      const { periodReport } = (await window.importModule("/src/reports/periodReport.ts")) as typeof import("../src/reports/periodReport");
      const { texts } = (await window.importModule("/src/texts/index.ts")) as typeof import("../src/texts");
      const t = texts("en");
      const drawn = "records" in entry ? periodReport(entry.records as never, entry.days, t) : entry;
      const blob = await reportImage(drawn, t, pdf);
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let binary = "";
      for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return { type: blob.type, data: btoa(binary) };
    },
    { entry, pdf },
  );
  return { type, bytes: new Uint8Array(Buffer.from(data, "base64")) };
}

// A run with a focus to drill: 64 offsets leaning late on the third beat.
const offsets = Array.from({ length: 70 }, (_, i) => (i % 4 === 2 ? 30 + (i % 7) * 6 : ((i * 13) % 41) - 20));
const focused = practiceRecord({
  offsets,
  focus: { beat: 2, sub: 0, kind: "late", count: 9, total: 17, clean: 5, ms: 41, bpm: 100 },
  drill: { ...defaultPattern(), bpm: 90, mode: "challenge", end: 8 },
});

const dates = Array.from({ length: 30 }, (_, i) => new Date(Date.UTC(2026, 10, 22 + i)).toISOString().slice(0, 10));
const month = {
  records: dates.flatMap((day, i) => (i % 3 === 1 ? [] : [practiceRecord({ id: `r${i}`, day, seconds: 60 + ((i * 97) % 900), bpm: 90 + i, score: 70 + (i % 25) })])),
  days: dates,
};

test("a record's picture and a period's are 1800 × 1200 PNGs, saved to look at", async () => {
  for (const [name, entry] of [
    ["record", focused],
    ["period", month],
  ] as const) {
    const png = await report(entry, false);
    expect([png.type, fileType(png.bytes), pngSize(png.bytes)]).toEqual(["image/png", expect.stringMatching(/^PNG image data, 1800 x 1200/), [1800, 1200]]);
    writeFileSync(join(SHOTS, `${name}.png`), png.bytes);
  }
});

test("a note right on time leaves a 2-unit stub above the axis on the real canvas", async () => {
  const colours = await page.evaluate(async (png) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext("2d")!;
    ctx.drawImage(bitmap, 0, 0);
    // One offset of 0: its bar is centred at x 600 and spans y 538 to 540, 1.5 pixels per unit.
    return [806, 808, 815].map((y) => [...ctx.getImageData(900, y, 1, 1).data.slice(0, 3)]);
  }, Buffer.from((await report(practiceRecord({ offsets: [0] }), false)).bytes).toString("base64"));
  expect(colours).toEqual([
    [255, 250, 240],
    [96, 63, 42],
    [255, 250, 240],
  ]);
});

test("the PDFs pass qpdf's check and poppler renders their page close to the PNG", async () => {
  for (const [name, entry] of [
    ["record", focused],
    ["period", month],
  ] as const) {
    const pdf = await report(entry, true);
    expect(pdf.type).toBe("application/pdf");
    // qpdf exits with a failure on any error or warning.
    expect(qpdfCheck(pdf.bytes)).toContain("No syntax or stream encoding errors found");
    writeFileSync(join(SHOTS, `${name}.pdf`), pdf.bytes);
    const rendered = popplerPage(pdf.bytes);
    writeFileSync(join(SHOTS, `${name}-pdf-page.png`), rendered);
    const png = (await report(entry, false)).bytes;
    const [full, quarter] = [await pictureDifference(page, png, rendered), await pictureDifference(page, png, rendered, 4)];
    for (const [scale, difference] of [["full size", full], ["a quarter", quarter]] as const) {
      console.log(`${name} report, PDF page against PNG at ${scale}: mean difference ${difference.mean.toFixed(3)} of 255, ${(difference.changed * 100).toFixed(3)} % of pixels off by more than 48`);
    }
    expect(full.mean).toBeLessThan(4);
    expect(quarter.mean).toBeLessThan(2.5);
    expect(quarter.changed).toBeLessThan(0.005);
  }
});
