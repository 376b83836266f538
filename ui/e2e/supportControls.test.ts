// The store and support controls at the end of the settings, in the built application in Chromium
// with its real IndexedDB: in a plain browser, and with a desktop bridge that reports a store
// package (this machine's shell has none, so its answers are the test's).
import type { Page } from "playwright-core";
import { afterEach, expect, test } from "vitest";
import { fileSession } from "./session";

const session = fileSession("built");
const ERROR = "Could not complete that action. Check the file or permission.";
const SHARED = "https://veltano.app/?from=app";
let page: Page;

declare global {
  interface Window {
    bridgeCalls: [string, unknown][];
  }
}

afterEach(async () => {
  await page.evaluate(() => localStorage.clear());
  await page.close();
});

// A desktop bridge answering as an installed store package: version 1.2.3, revision 45.
function storePackageBridge(): void {
  const calls: [string, unknown][] = [];
  const answers: Record<string, unknown> = {
    review_info: { platform: "windows", available: true, version: "1.2.3", build: "45" },
    open_support: true,
    request_review: true,
  };
  Object.assign(window, { bridgeCalls: calls });
  Object.defineProperty(window, "__VELTANO_BRIDGE__", {
    value: {
      invoke: (command: string, args: unknown) => {
        calls.push([command, args ?? null]);
        return command in answers ? Promise.resolve(answers[command]) : Promise.reject(new Error("unknown command"));
      },
      registerCallback: () => 0,
      unregisterCallback: () => undefined,
      channel: () => "",
      version: () => Promise.resolve("0.14.4"),
    },
  });
}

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

function storedReviewRecord(): Promise<unknown> {
  return page.evaluate(
    () =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open("kestu-review-app.kestu.veltano", 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const read = request.result.transaction("policy").objectStore("policy").get("local");
          read.onsuccess = () => {
            request.result.close();
            resolve(read.result);
          };
        };
      }),
  );
}

test("in a plain browser: no review switch, the e-mails are unavailable, sharing copies the address", async () => {
  await session.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: session.baseUrl.replace(/\/$/, "") });
  await openSettings(false);
  expect(await versionLine()).toBe("Veltano 0.14.4 · KESTU · Beta");
  expect(await reviewSwitch().count()).toBe(0);

  const warnings: string[] = [];
  page.on("console", (message) => message.type() === "warning" && warnings.push(message.text()));
  await page.getByRole("button", { name: "Send feedback" }).click();
  await page.getByRole("alert").filter({ hasText: ERROR }).waitFor();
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
  await expect.poll(storedReviewRecord).toMatchObject({ disabled: true });
  expect(await reviewSwitch().isChecked()).toBe(false);

  await page.reload();
  await showSettings();
  await reviewSwitch().waitFor();
  expect(await reviewSwitch().isChecked()).toBe(false);
  await reviewSwitch().click();
  await expect.poll(storedReviewRecord).toMatchObject({ disabled: false });

  await page.getByRole("button", { name: "Send feedback" }).click();
  await page.getByRole("button", { name: "Support" }).click();
  await expect
    .poll(() => page.evaluate(() => window.bridgeCalls.filter(([command]) => command === "open_support")))
    .toEqual([
      ["open_support", { action: "feedback" }],
      ["open_support", { action: "support" }],
    ]);
  expect(await page.getByRole("alert").count()).toBe(0);
  expect(await page.evaluate(() => window.bridgeCalls.filter(([command]) => command === "review_info").length)).toBe(1);
});
