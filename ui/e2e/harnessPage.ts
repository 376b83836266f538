// A page of the module harness acting as one window of the application over the practice archive's
// harness, and the backup harness where a test needs it.
import type { Page } from "playwright-core";
import type { SessionRecord } from "../src/practice/record";
import type { TestSession } from "./session";

declare global {
  interface Window {
    importModule(path: string): Promise<never>;
    harness: typeof import("./pages/archiveHarness");
  }
}

export interface HarnessPageOptions {
  /** Loads the backup harness as `window.files`. */
  readonly files?: boolean;
  /** Opens the window's archive; off where the test clears storage first. */
  readonly open?: boolean;
}

export async function harnessPage(session: TestSession, { files = false, open = true }: HarnessPageOptions = {}): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  await page.evaluate(
    async ({ files, open }) => {
      window.harness = await window.importModule("/e2e/pages/archiveHarness.ts");
      if (files) window.files = await window.importModule("/e2e/pages/backupHarness.ts");
      if (open) window.harness.openArchive();
    },
    { files, open },
  );
  return page;
}

/** Makes `records` the only stored sessions, through a window of its own that then closes. */
export async function storeOnly(session: TestSession, records: readonly SessionRecord[]): Promise<void> {
  const page = await harnessPage(session, { open: false });
  await page.evaluate(async (records) => {
    await window.harness.clearAll();
    window.harness.openArchive();
    await window.archive.append(records);
  }, records);
  await page.close();
}
