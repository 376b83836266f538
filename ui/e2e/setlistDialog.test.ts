import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { fillStorage } from "./fullStorage";

// The dialogs in Chromium over its real key-value storage.
const session = fileSession("sources");

async function mount(name: "setlist" | "settings", stored: Record<string, unknown> = {}): Promise<Page> {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/dialogs.html`);
  await page.waitForFunction(() => typeof window.mountDialog === "function");
  await page.evaluate(({ name, stored }) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(`veltano.${key}`, JSON.stringify(value));
    window.mountDialog(name);
  }, { name, stored });
  return page;
}

const storedPresets = (page: Page) =>
  page.evaluate(() => JSON.parse(localStorage.getItem("veltano.presets") ?? "null") as { name: string; p: { end: number; count: number; bpm: number } }[] | null);

test("a blank name is not saved, 60 characters stop at 55, and a saved preset takes the current pattern", async () => {
  const page = await mount("setlist", { pattern: { ...(await defaultPatternIn()), bpm: 96 } });
  const name = page.getByRole("textbox", { name: "Presets" });
  await name.fill("     ");
  await page.getByRole("button", { name: "Save" }).click();
  expect(await storedPresets(page)).toBeNull();
  expect(await page.getByText("96 BPM · 4/4").count()).toBe(1);

  await name.fill("");
  await name.pressSequentially("x".repeat(60));
  expect(await name.inputValue()).toHaveLength(55);
  await page.getByRole("button", { name: "Save" }).click();
  const saved = await storedPresets(page);
  expect(saved?.map((preset) => preset.name)).toEqual(["x".repeat(55)]);
  expect(saved?.[0]?.p.bpm).toBe(96);
  expect(await name.inputValue()).toBe("");
  expect(await page.getByRole("button", { name: "Play setlist" }).count()).toBe(1);
  await page.close();
});

test("100001 typed as a bar count stores 100000; the count-in and order edits are stored", async () => {
  const base = await defaultPatternIn();
  const presets = [
    { name: "One", id: "1", p: { ...base, bpm: 90 } },
    { name: "Two", id: "2", p: { ...base, bpm: 100 } },
  ];
  const page = await mount("setlist", { presets });
  await page.locator("details").first().locator("summary").click();
  const bars = page.getByRole("textbox", { name: "Bars (0 = ∞)" }).first();
  await bars.fill("100001");
  await bars.press("Enter");
  expect((await storedPresets(page))?.[0]?.p.end).toBe(100000);
  expect(await page.locator("summary").first().textContent()).toContain("Bars 100000");

  await page.getByRole("combobox", { name: "Count-in" }).first().selectOption("2");
  expect((await storedPresets(page))?.[0]?.p.count).toBe(2);

  await page.getByRole("button", { name: "One ↓" }).click();
  expect((await storedPresets(page))?.map((preset) => preset.name)).toEqual(["Two", "One"]);
  expect(await page.getByRole("button", { name: "Two ↑" }).isDisabled()).toBe(true);
  expect(await page.getByRole("button", { name: "One ↓" }).isDisabled()).toBe(true);

  await page.getByRole("button", { name: "Two", exact: true }).click();
  await page.locator("details").nth(1).evaluate((details) => ((details as HTMLDetailsElement).open = true));
  await page.getByRole("button", { name: "Stage · 2" }).click();
  await page.getByRole("button", { name: "Play setlist" }).click();
  expect(await page.evaluate(() => window.dialogCalls)).toEqual([["select", 0], ["stage", 1], ["stage", 0]]);

  await page.getByRole("button", { name: "Two ×" }).click();
  expect((await storedPresets(page))?.map((preset) => preset.name)).toEqual(["One"]);
  await page.close();
});

test("a full storage keeps the list and the settings as they were and shows the error text", async () => {
  const base = await defaultPatternIn();
  const page = await mount("setlist", { presets: [{ name: "One", id: "1", p: base }] });
  await fillStorage(page);
  await page.getByRole("textbox", { name: "Presets" }).fill("Two");
  await page.getByRole("button", { name: "Save" }).click();
  expect(await page.getByRole("button", { name: "Two", exact: true }).count()).toBe(0);
  expect(await page.getByRole("textbox", { name: "Presets" }).inputValue()).toBe("Two");
  expect(await page.evaluate(() => window.dialogNotices)).toEqual(["Could not complete that action. Check the file or permission."]);
  await page.close();

  const settings = await mount("settings", { settings: { theme: "Night" } });
  await fillStorage(settings);
  await settings.getByRole("combobox", { name: "Theme" }).selectOption("Wood");
  expect(await settings.getByRole("combobox", { name: "Theme" }).inputValue()).toBe("Night");
  expect(await settings.evaluate(() => localStorage.getItem("veltano.settings"))).toBe('{"theme":"Night"}');
  expect(await settings.evaluate(() => window.dialogNotices)).toEqual(["Could not complete that action. Check the file or permission."]);
  await settings.close();
});

test("the settings dialog stores each choice as the whole record and shows the version line", async () => {
  const page = await mount("settings");
  await page.getByRole("combobox", { name: "Text size" }).selectOption("130");
  await page.getByRole("switch", { name: "Haptics" }).check();
  await page.getByRole("button", { name: "Language English" }).click();
  await page.getByRole("option", { name: "Deutsch" }).click();
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("veltano.settings") ?? "{}"));
  expect(stored).toMatchObject({ textSize: 130, vibrate: true, lang: "de", theme: "Ivory", goal: 140, headphones: false });
  // The texts follow the language at once.
  expect(await page.getByRole("switch", { name: "Haptik" }).isChecked()).toBe(true);
  await page.getByRole("button", { name: /Instrument|Instrumenten/ }).click();
  await page.getByRole("button", { name: "Digital" }).click();
  expect(await page.evaluate(() => window.dialogCalls)).toEqual([["collection"], ["layout", "digital"]]);
  await page.getByText("Veltano 0.14.4 · KESTU · Beta").waitFor();
  expect(await page.getByText("Veltano 0.14.4 · KESTU · Beta").count()).toBe(1);
  await page.close();
});

test("the settings follow their order, the output path right after the switches, before calibration and backup", async () => {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/dialogs.html`);
  await page.waitForFunction(() => typeof window.mountDialog === "function");
  await page.evaluate(() => {
    localStorage.clear();
    window.dialogOutputPath = "Test output · 48 kHz";
    window.mountDialog("settings");
  });
  await page.getByText("Veltano 0.14.4 · KESTU · Beta").waitFor();
  // Each section by what it shows, in the order of the dialog's elements.
  const order = await page.evaluate(() => {
    const withText = (selector: string, text: string) => [...document.querySelectorAll(selector)].find((element) => element.textContent?.trim().startsWith(text)) ?? null;
    const marks: [string, Element | null][] = [
      ["collection", document.querySelector(".settings-collection")],
      ["language", document.querySelector("button[aria-haspopup=listbox]")],
      ["layouts", document.querySelector(".settings-layouts")],
      ["theme", withText("label", "Theme")],
      ["text size", withText("label", "Text size")],
      ["headphones", withText("label", "Using headphones")],
      ["haptics", withText("label", "Haptics")],
      ["output", withText("p", "Test output · 48 kHz")],
      ["calibration", document.querySelector("[data-calibrate]")],
      ["backup", withText("button", "Backup")],
      ["feedback", withText("button", "Send feedback")],
      ["version", document.querySelector(".settings-version")],
    ];
    const missing = marks.filter(([, element]) => element === null).map(([name]) => name);
    const found = marks.filter((mark): mark is [string, Element] => mark[1] !== null);
    found.sort(([, a], [, b]) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
    return { missing, order: found.map(([name]) => name) };
  });
  expect(order).toEqual({
    missing: [],
    order: ["collection", "language", "layouts", "theme", "text size", "headphones", "haptics", "output", "calibration", "backup", "feedback", "version"],
  });
  await page.close();
});

async function defaultPatternIn(): Promise<Record<string, unknown>> {
  const { defaultPattern } = await import("../src/model/pattern");
  return { ...defaultPattern() };
}
