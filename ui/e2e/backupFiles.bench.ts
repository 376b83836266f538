// Prints backup and restore times in Chromium for 100 000 records with presets and media, and the
// peak memory each takes: the renderer processes' resident size, read from /proc every 5 ms from
// outside the page while it works, above what they held just before.
import { readdirSync, readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { test } from "vitest";
import { harnessPage } from "./harnessPage";
import { fileSession } from "./session";

const RECORDS = 100_000;

const session = fileSession("sources");

function parentOf(pid: number): number {
  try {
    return Number(readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1]?.split(" ")[1]);
  } catch {
    return 0;
  }
}

/** Resident bytes of every renderer process below this one. */
function rendererBytes(): number {
  let total = 0;
  for (const name of readdirSync("/proc")) {
    const pid = Number(name);
    if (!pid) continue;
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer")) continue;
      let up = parentOf(pid);
      while (up > 1 && up !== process.pid) up = parentOf(up);
      if (up !== process.pid) continue;
      total += Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) * 1024;
    } catch {
      // The process ended while it was read.
    }
  }
  return total;
}

/** The work's result and the highest resident size above the start while it ran. */
async function measured<T>(work: () => Promise<T>): Promise<{ result: T; peak: number }> {
  const base = rendererBytes();
  let peak = base;
  const timer = setInterval(() => (peak = Math.max(peak, rendererBytes())), 5);
  try {
    const result = await work();
    return { result, peak: Math.max(peak, rendererBytes()) - base };
  } finally {
    clearInterval(timer);
  }
}

const MiB = 1024 * 1024;

async function benchPage(): Promise<Page> {
  const page = await harnessPage(session, { files: true, open: false });
  await page.evaluate(async () => {
    await window.harness.clearAll();
    await window.files.clearScores();
    window.harness.openArchive();
  });
  return page;
}

test("backup and restore of 100 000 records with presets and media", async () => {
  const page = await benchPage();
  await page.evaluate(async (count) => {
    await window.files.fill();
    await window.files.fillRecords(count);
  }, RECORDS - 6);
  const backup = await measured(() =>
    page.evaluate(async () => {
      const started = performance.now();
      const file = await window.files.backup();
      return { ...file, ms: performance.now() - started };
    }),
  );
  await page.evaluate(async () => {
    await window.archive.close();
    await window.harness.clearAll();
    await window.files.clearScores();
    window.harness.openArchive();
    await window.archive.load();
  });
  const restore = await measured(() =>
    page.evaluate(async () => {
      const started = performance.now();
      await window.files.restore();
      const ms = performance.now() - started;
      return { ms, records: (await window.archive.snapshot()).length };
    }),
  );
  if (restore.result.records !== RECORDS) throw new Error(`${restore.result.records} records restored`);
  const { name, size } = backup.result;
  const textBytes = await page.evaluate(() => window.files.backupTextBytes());
  const peak = (bytes: number) => `peak ${(bytes / MiB).toFixed(0)} MiB (${(bytes / size).toFixed(1)}× the file, ${(bytes / textBytes).toFixed(1)}× its text)`;
  console.log(
    `backup of ${RECORDS} records with presets and media: ${name} ${(size / MiB).toFixed(1)} MiB of ${(textBytes / MiB).toFixed(1)} MiB text; ` +
      `backup ${backup.result.ms.toFixed(0)} ms, ${peak(backup.peak)}; restore ${restore.result.ms.toFixed(0)} ms, ${peak(restore.peak)}`,
  );
  await page.close();
});
