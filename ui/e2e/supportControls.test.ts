// The store and support controls at the end of the settings, in the built application in Chromium
// with its real IndexedDB: in a plain browser, and with a desktop bridge that reports a store
// package.
import type { Page } from "playwright-core";
import { afterEach, expect, test } from "vitest";
import { fileSession } from "./session";
import { storedReviewRecord } from "./reviewRecord";
import { storePackageBridge } from "./storePackageBridge";

const session = fileSession("built");
const NO_MAIL = "No e-mail program opened. Set one up on this computer and try again.";
const SHARED = "https://veltano.app/?from=app";
let page: Page;

afterEach(async () => {
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

async function openSettings(bridge: boolean): Promise<Page> {
  page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  if (bridge) await page.addInitScript(storePackageBridge);
  await page.addInitScript(() => {
    if (!localStorage.getItem("veltano.settings")) localStorage.setItem("veltano.settings", '{"lang":"en"}');
  });
  await page.goto(session.baseUrl);
  await showSettings();
  return page;
}

async function showSettings(): Promise<void> {
  await page.getByRole("button", { name: "Settings" }).click();
  await page.locator(".settings-version").filter({ hasText: "Veltano" }).waitFor();
}

const versionLine = () => page.locator(".settings-version").innerText();
const reviewSwitch = () => page.getByRole("switch", { name: "Rating reminders" });

test("in a plain browser: no review switch, the e-mails say no mail program opened, sharing copies the address", async () => {
  await session.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.baseUrl.replace(/\/$/, "") });
  await openSettings(false);
  expect(await versionLine()).toBe("Veltano 0.14.4 · KESTU · Beta");
  expect(await reviewSwitch().count()).toBe(0);

  const warnings: string[] = [];
  page.on("console", (message) => message.type() === "warning" && warnings.push(message.text()));
  await page.getByRole("button", { name: "Send feedback" }).click();
  await page.getByRole("alert").filter({ hasText: NO_MAIL }).waitFor();
  await expect.poll(() => warnings).toContain("Error unavailable");

  expect(await page.evaluate(() => typeof navigator.share)).toBe("undefined");
  await page.getByRole("button", { name: "Share" }).click();
  await page.getByRole("status").filter({ hasText: "✓" }).waitFor();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(SHARED);
  // The mark goes again after a moment.
  await page.waitForFunction(() => document.querySelector(".settings-shared")?.textContent === "");
});

test("on a store package: the switch is kept across a reload in the review database, the e-mails go to the desktop", async () => {
  await openSettings(true);
  expect(await versionLine()).toBe("Veltano 1.2.3 (45) · KESTU · Beta");
  expect(await reviewSwitch().isChecked()).toBe(true);

  await reviewSwitch().click();
  await expect.poll(() => storedReviewRecord(page)).toMatchObject({ disabled: true });
  expect(await reviewSwitch().isChecked()).toBe(false);

  await page.reload();
  await showSettings();
  await reviewSwitch().waitFor();
  expect(await reviewSwitch().isChecked()).toBe(false);
  await reviewSwitch().click();
  await expect.poll(() => storedReviewRecord(page)).toMatchObject({ disabled: false });

  await page.getByRole("button", { name: "Send feedback" }).click();
  await page.getByRole("button", { name: "Support" }).click();
  await expect
    .poll(() => page.evaluate(() => window.bridgeCalls.filter(({ command }) => command === "open_support").map(({ args }) => args)))
    .toEqual([{ action: "feedback" }, { action: "support" }]);
  expect(await page.getByRole("alert").count()).toBe(0);
  expect(await page.evaluate(() => window.bridgeCalls.filter(({ command }) => command === "review_info").length)).toBe(1);
});

test("the e-mail's failure shows at the top of the dialog's visible part, however far it was scrolled, in the language chosen", async () => {
  await page?.close();
  page = await session.context.newPage();
  await page.setViewportSize({ width: 375, height: 550 });
  await page.addInitScript(() => localStorage.setItem("veltano.settings", '{"lang":"de"}'));
  await page.goto(session.baseUrl);
  await page.getByRole("button", { name: "Einstellungen" }).click();
  await page.locator(".settings-version").filter({ hasText: "Veltano" }).waitFor();
  const scrolled = await page.evaluate(() => {
    const dialog = document.querySelector(".dialog")!;
    dialog.scrollTo(0, 1e6);
    return dialog.scrollTop;
  });
  expect(scrolled).toBeGreaterThan(0);
  await page.locator(".settings-support button").first().click();
  const alert = page.getByRole("alert");
  await alert.waitFor();
  expect(await alert.textContent()).toBe("Kein E-Mail-Programm geöffnet. Eines auf diesem Computer einrichten und erneut versuchen.");
  const seen = await alert.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const view = element.closest(".dialog")!.getBoundingClientRect();
    const middle = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return { inside: box.top >= view.top && box.bottom <= view.bottom, onTop: element.contains(middle) };
  });
  expect(seen).toEqual({ inside: true, onTop: true });
});
