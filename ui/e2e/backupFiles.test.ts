// Backups on Chromium's own key-value storage and IndexedDB: what one window saves, a window with
// nothing stored takes back whole; a second restore changes nothing; damaged files change nothing.
import type { Page } from "playwright-core";
import { afterEach, beforeEach, expect, test } from "vitest";
import { harnessPage } from "./harnessPage";
import { fileSession } from "./session";

const session = fileSession("sources");
const opened: Page[] = [];

async function openWindow(): Promise<Page> {
  const page = await harnessPage(session, { files: true });
  opened.push(page);
  return page;
}

/** A page with nothing stored, its archive closed and reopened so that nothing is cached. */
async function emptyWindow(): Promise<Page> {
  const page = await openWindow();
  await page.evaluate(async () => {
    await window.archive.close();
    await window.harness.clearAll();
    await window.files.clearScores();
    window.harness.openArchive();
  });
  return page;
}

beforeEach(async () => {
  const page = await emptyWindow();
  await page.close();
});

afterEach(async () => {
  for (const page of opened.splice(0)) if (!page.isClosed()) await page.close();
});

test("every kind of record, the presets, their media and the look come back from a backup, and a second restore changes nothing", async () => {
  const page = await openWindow();
  const written = await page.evaluate(async () => {
    await window.files.fill();
    const file = await window.files.backup();
    return { file, state: JSON.parse(await window.files.storedState()), bytes: Array.from(new Uint8Array(await window.backupFile.arrayBuffer())) };
  });
  expect(written.file.name).toBe("backup.json");
  await page.close();

  const fresh = await emptyWindow();
  const result = await fresh.evaluate(async (bytes) => {
    const { harness, files } = window;
    window.backupFile = new Blob([new Uint8Array(bytes)]);
    await files.restore();
    const first = await files.storedState();
    const blocks = await harness.storedBlocks();
    await files.restore();
    return { first: JSON.parse(first), same: (await files.storedState()) === first, blocks, again: await harness.storedBlocks(), kinds: files.kinds() };
  }, written.bytes);
  expect(result.first).toEqual(written.state);
  expect(result.first.records).toEqual([...result.kinds].reverse().map(([, record]) => record));
  expect(result.kinds.map(([kind]) => kind)).toEqual(["graded", "ungraded", "routine", "echo", "task", "motion"]);
  expect([result.same, result.again.blocks]).toEqual([true, result.blocks.blocks]);
  // Both restores' payloads wait in "extras" until their merges have settled on disk.
  expect([result.blocks.extras, result.again.extras]).toEqual([1, 2]);
});

test("damaged backups, pattern and assignment files fail only with the named words and change nothing", async () => {
  const page = await openWindow();
  const report = await page.evaluate(async () => {
    await window.files.fill();
    await window.files.backup();
    return window.files.fuzz(2100, 150);
  });
  expect(report.faults).toEqual([]);
  expect(report.cases).toBe(450);
  // The loop reaches past the parser: most damaged files fail a check, not the JSON reading.
  expect(report.refused).toBeGreaterThan(300);
});
