import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { fillStorage } from "./fullStorage";

// The storage modules on Chromium's own key-value storage and IndexedDB, each page a window.
declare global {
  interface Window {
    importModule(path: string): Promise<never>;
  }
}

const session = fileSession("sources");

async function openWindow(): Promise<Page> {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  return page;
}

test('{ "theme": "Night" } stored gives every other default, the language from the browser once', async () => {
  const page = await openWindow();
  const result = await page.evaluate(async () => {
    localStorage.clear();
    localStorage.setItem("veltano.settings", '{"theme":"Night"}');
    const path = "/src/storage/settings.ts";
    const settings: typeof import("../src/storage/settings") = await window.importModule(path);
    return { loaded: settings.loadSettings(), defaults: settings.defaultSettings(), system: navigator.language };
  });
  expect(result.loaded).toEqual({ ...result.defaults, theme: "Night" });
  expect(result.defaults).toMatchObject({ theme: "Ivory", textSize: 100, goal: 140, accuracy: 90, a4: 440, minutes: 10 });
  expect(result.loaded.lang).toBe(result.system.split("-")[0]);
  await page.close();
});

test("a full storage refuses the settings write and the stored record stays", async () => {
  const page = await openWindow();
  await page.evaluate(async () => {
    localStorage.clear();
    const path = "/src/storage/settings.ts";
    const settings: typeof import("../src/storage/settings") = await window.importModule(path);
    settings.storeSettings({ ...settings.defaultSettings(), theme: "Wood" });
  });
  await fillStorage(page);
  const result = await page.evaluate(async () => {
    const path = "/src/storage/settings.ts";
    const settings: typeof import("../src/storage/settings") = await window.importModule(path);
    let refusal = "";
    try {
      settings.storeSettings({ ...settings.defaultSettings(), theme: "Neon", cabinet: [{ model: 1, metal: 0, weight: 1, text: "a long engraving" }] });
    } catch (error) {
      refusal = (error as Error).name;
    }
    const after = settings.loadSettings().theme;
    localStorage.clear();
    return { refusal, after };
  });
  expect(result.refusal).toBe("QuotaExceededError");
  expect(result.after).toBe("Wood");
  await page.close();
});

test("the score database on real IndexedDB: stored texts, score missing, and another window's upgrade", async () => {
  const first = await openWindow();
  const second = await openWindow();
  const path = "/src/storage/scores.ts";
  await first.evaluate(async (path) => {
    const scores: typeof import("../src/storage/scores") = await window.importModule(path);
    await scores.putScore("ab".repeat(32), "<score-partwise/>");
  }, path);
  // The second window deletes the database while the first holds its connection: the first must
  // let go (otherwise this blocks) and open a fresh database on its next access.
  const deleted = await second.evaluate(
    () =>
      new Promise<string>((resolve) => {
        const request = indexedDB.deleteDatabase("veltano.scores");
        request.onsuccess = () => resolve("deleted");
        request.onblocked = () => resolve("blocked");
      }),
  );
  expect(deleted).toBe("deleted");
  const afterDelete = await first.evaluate(async (path) => {
    const scores: typeof import("../src/storage/scores") = await window.importModule(path);
    const missing = await scores.getScore("ab".repeat(32)).catch((error: Error) => error.message);
    await scores.putScore("pcm:" + "cd".repeat(32), "AAEAAg==");
    return { missing, click: await scores.getScore("pcm:" + "cd".repeat(32)) };
  }, path);
  expect(afterDelete).toEqual({ missing: "score missing", click: "AAEAAg==" });

  // An upgrade by a newer window is not blocked either; this window's next opening then fails and says why.
  const upgraded = await second.evaluate(
    () =>
      new Promise<number | string>((resolve) => {
        const request = indexedDB.open("veltano.scores", 2);
        request.onsuccess = () => {
          resolve(request.result.version);
          request.result.close();
        };
        request.onblocked = () => resolve("blocked");
      }),
  );
  expect(upgraded).toBe(2);
  const afterUpgrade = await first.evaluate(async (path) => {
    const scores: typeof import("../src/storage/scores") = await window.importModule(path);
    return scores.getScore("pcm:" + "cd".repeat(32)).catch((error: Error) => error.name);
  }, path);
  expect(afterUpgrade).toBe("VersionError");
  await first.close();
  await second.close();
});
