// Prints how long the report picture takes in Chromium, drawn and encoded: as PNG, and as JPEG
// wrapped in the PDF, for a record and for a 30-day period.
import { test } from "vitest";
import { practiceRecord } from "../tests/reports/reportFixtures";
import { fileSession } from "./session";

const RUNS = 9;
const session = fileSession("sources");

declare global {
  interface Window {
    importModule(path: string): Promise<never>;
  }
}

test("report picture: drawing and encoding", async () => {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  const record = practiceRecord({ offsets: Array.from({ length: 128 }, (_, i) => ((i * 29) % 61) - 30) });
  const figures = await page.evaluate(
    async ({ record, runs }) => {
      await window.importModule("/src/screens/theme.css");
      const { reportImage } = (await window.importModule("/src/reports/reportImage.ts")) as typeof import("../src/reports/reportImage");
      const { periodReport } = (await window.importModule("/src/reports/periodReport.ts")) as typeof import("../src/reports/periodReport");
      const { texts } = (await window.importModule("/src/texts/index.ts")) as typeof import("../src/texts");
      const t = texts("en");
      const days = Array.from({ length: 30 }, (_, i) => new Date(Date.UTC(2026, 10, 22 + i)).toISOString().slice(0, 10));
      const period = periodReport(
        days.map((day, i) => ({ ...record, day, seconds: 60 + i * 20 })),
        days,
        t,
      );
      // The faces load once, before the first figure.
      await reportImage(record, t, false);
      const out: string[] = [];
      for (const [name, entry] of [
        ["record", record],
        ["30-day period", period],
      ] as const) {
        for (const pdf of [false, true]) {
          const times: number[] = [];
          let size = 0;
          for (let run = 0; run < runs; run += 1) {
            const started = performance.now();
            size = (await reportImage(entry, t, pdf)).size;
            times.push(performance.now() - started);
          }
          times.sort((a, b) => a - b);
          out.push(`${name} as ${pdf ? "PDF" : "PNG"}: median ${times[Math.floor(runs / 2)]!.toFixed(1)} ms (fastest ${times[0]!.toFixed(1)} ms), ${(size / 1024).toFixed(0)} KiB`);
        }
      }
      return out;
    },
    { record, runs: RUNS },
  );
  for (const line of figures) console.log(line);
  await page.close();
});
