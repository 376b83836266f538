// Prints the practice archive's figures in Chromium with 100 000 stored records: the first sync of
// a new window, and one append after it.
import { test } from "vitest";
import { harnessPage } from "./harnessPage";
import { fileSession } from "./session";

const STORED = 100_000;
const RUNS = 3;

const session = fileSession("sources");

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;

test("first sync with 100 000 stored records, and one append then", async () => {
  const setup = await harnessPage(session, { open: false });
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
    const page = await harnessPage(session, { open: false });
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
