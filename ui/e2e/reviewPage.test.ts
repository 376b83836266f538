import type { Page } from "playwright-core";
import { afterEach, describe, expect, test } from "vitest";
import { fileSession } from "./session";

// The review scheduler's page side in Chromium: what real input does to a waiting request, and
// when the page counts as a calm moment.
declare global {
  interface Window {
    importModule(path: string): Promise<never>;
    reviewCalls: string[];
    reviewTime: number;
  }
}

const session = fileSession("sources");
let page: Page;

afterEach(async () => {
  await page.context().setOffline(false);
  await page.close();
});

async function openWindow(body: string): Promise<Page> {
  page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  await page.evaluate(async (html) => {
    document.body.insertAdjacentHTML("beforeend", html);
    const listeners: typeof import("../src/review/reviewListeners") = await window.importModule("/src/review/reviewListeners.ts");
    window.reviewCalls = [];
    window.reviewTime = 0;
    const calls = window.reviewCalls;
    const recorder = {
      cancel: () => void calls.push("cancel"),
      activity: async (action?: string) => void calls.push(action ?? "activity"),
      setIdle: () => undefined,
      enabled: async () => true,
      setEnabled: async () => undefined,
    };
    listeners.listenForReview(recorder, document, window, () => window.reviewTime);
    // Installed once: a second call adds nothing.
    listeners.listenForReview(recorder, document, window, () => window.reviewTime);
  }, body);
  return page;
}

const calls = () => page.evaluate(() => window.reviewCalls.splice(0));
const PRACTICE_RESULT = '<dialog open><p>Result</p><button data-practice-close>Close</button></dialog><button id="other">Other</button>';

describe("input on the page", () => {
  test("a key press cancels and counts as activity at most once a minute", async () => {
    await openWindow("");
    await page.keyboard.press("a");
    await page.keyboard.press("b");
    expect(await calls()).toEqual(["cancel", "activity", "cancel"]);
    await page.evaluate(() => (window.reviewTime = 60_000));
    await page.keyboard.press("c");
    expect(await calls()).toEqual(["cancel", "activity"]);
  });

  test("closing a practice result keeps the request; other presses there cancel", async () => {
    await openWindow(PRACTICE_RESULT);
    await page.click("[data-practice-close]");
    expect(await calls()).toEqual(["activity"]);
    await page.focus("[data-practice-close]");
    for (const key of ["Enter", " ", "Escape"]) await page.keyboard.press(key);
    expect(await calls()).toEqual([]);
    await page.click("#other");
    await page.keyboard.press("a");
    expect(await calls()).toEqual(["cancel", "cancel"]);
  });

  test.each([
    ["wheel", () => page.mouse.wheel(0, 100)],
    ["typing into a field", () => page.fill("input", "x")],
    ["the window losing the focus", () => page.evaluate(() => window.dispatchEvent(new Event("blur")))],
    ["going offline", () => page.context().setOffline(true)],
    ["leaving the page", () => page.evaluate(() => window.dispatchEvent(new Event("pagehide")))],
  ])("%s cancels", async (_, act) => {
    await openWindow('<input aria-label="field" />');
    await act();
    await expect.poll(async () => (await page.evaluate(() => window.reviewCalls)).filter((call) => call === "cancel").length).toBeGreaterThan(0);
  });
});

describe("a calm moment", () => {
  const unsafe: [string, string][] = [
    ["an open dialog", "<dialog open>x</dialog>"],
    ["an alert", '<p role="alert">x</p>'],
    ["something loading", '<div aria-busy="true"></div>'],
    ["a toast", '<p class="toast">x</p>'],
    ["a lock screen", '<div class="lock-screen"></div>'],
    ["a focused field", '<input autofocus aria-label="field" />'],
    ["a focused text area", '<textarea autofocus aria-label="text"></textarea>'],
    ["a focused menu", '<select autofocus aria-label="menu"><option>a</option></select>'],
    ["a focused editable element", '<div contenteditable tabindex="0" autofocus>x</div>'],
  ];

  // The module is loaded before the test may take the network away.
  async function openMoment(html: string): Promise<void> {
    await openWindow(html);
    await page.evaluate(async () => {
      const moment: typeof import("../src/review/safeMoment") = await window.importModule("/src/review/safeMoment.ts");
      Object.assign(window, { safeMoment: moment.safeMoment });
    });
  }

  function safeNow(busy = false): Promise<boolean> {
    return page.evaluate((busy) => {
      const { safeMoment } = window as unknown as typeof import("../src/review/safeMoment");
      document.querySelector<HTMLElement>("[autofocus]")?.focus();
      return safeMoment(document, navigator.onLine, busy);
    }, busy);
  }

  test("a quiet page in front is one; a busy application is not", async () => {
    await openMoment('<input aria-label="field" /><dialog>closed</dialog>');
    expect(await safeNow()).toBe(true);
    expect(await safeNow(true)).toBe(false);
  });

  test.each(unsafe)("%s is not", async (_, html) => {
    await openMoment(html);
    expect(await safeNow()).toBe(false);
  });

  test("offline is not", async () => {
    await openMoment("");
    await page.context().setOffline(true);
    expect(await safeNow()).toBe(false);
  });
});
