// Prints the practice archive's figures in Chromium with 100 000 stored records: the first sync of
// a new window, and one append after it.
import { test } from "vitest";
import { fileSession } from "./session";

const STORED = 100_000;
const RUNS = 3;

const session = fileSession("sources");

declare global {
  interface Window {
    importModule(path: string): Promise<never>;
    harness: typeof import("./pages/archiveHarness");
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;

async function archivePage() {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  await page.evaluate(async () => {
    window.harness = await window.importModule("/e2e/pages/archiveHarness.ts");
  });
  return page;
}

test("first sync with 100 000 stored records, and one append then", async () => {
  const setup = await archivePage();
  await setup.evaluate(async (count) => {
    await window.harness.clearAll();
    window.harness.openArchive();
    // Stored as the archive writes them, in blocks of 500, a few blocks per append.
    for (let first = 0; first < count; first += 5000) await window.archive.append(window.harness.records(5000, `r${first}`));
    localStorage.clear();
  }, STORED);
  await setup.close();
  const syncs: number[] = [];
  const appends: number[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    const page = await archivePage();
    const [sync, append, count] = await page.evaluate(async (run) => {
      window.harness.openArchive();
      const started = performance.now();
      const list = await window.archive.load();
      const loaded = performance.now();
      await window.archive.append([window.harness.record(`extra-${run}`, 1e12 + run)]);
      return [loaded - started, performance.now() - loaded, list.length];
    }, run);
    if (count < STORED) throw new Error(`only ${count} records loaded`);
    syncs.push(sync);
    appends.push(append);
    await page.close();
  }
  console.log(`practice archive, ${STORED} records: first sync median ${median(syncs).toFixed(0)} ms (${syncs.map((ms) => ms.toFixed(0)).join(", ")}), one append then median ${median(appends).toFixed(1)} ms (${appends.map((ms) => ms.toFixed(1)).join(", ")})`);
});
