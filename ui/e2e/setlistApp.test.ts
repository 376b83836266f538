// Settings, presets and setlists in the built application, in Chromium with its real storage.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { defaultPattern, type Pattern } from "../src/model/pattern";
import { fileSession } from "./session";

const session = fileSession("built");

const ERROR = "Could not complete that action. Check the file or permission.";
const base = defaultPattern();
const preset = (id: string, name: string, p: Partial<Pattern>) => ({ id, name, p: { ...base, ...p } });

/** The application started on storage holding `stored` (names without the prefix). */
async function openApp(stored: Record<string, unknown> = {}): Promise<Page> {
  const page = await session.context.newPage();
  page.on("pageerror", (error) => console.error(error));
  await page.goto(session.baseUrl);
  await page.evaluate((stored) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(`veltano.${key}`, JSON.stringify(value));
  }, stored);
  await page.reload();
  await page.waitForSelector(".app");
  return page;
}

const stored = (page: Page, name: string) => page.evaluate((name) => JSON.parse(localStorage.getItem(`veltano.${name}`) ?? "null"), name);

test('{ "theme": "Night" } stored starts the application in Night with every other default; a refused change keeps it', async () => {
  const page = await openApp({ settings: { theme: "Night" } });
  expect(await page.evaluate(() => document.documentElement.dataset["theme"])).toBe("Night");
  await page.getByRole("button", { name: "Settings" }).click();
  await page.getByRole("combobox", { name: "Text size" }).selectOption("130");
  const record = await stored(page, "settings");
  expect(record).toMatchObject({ theme: "Night", textSize: 130, showBeat: false, instrument: "Piano", minutes: 10, goal: 140, accuracy: 90, a4: 440, vibrate: false, headphones: false });
  expect(await page.evaluate(() => document.documentElement.style.fontSize)).toBe("130%");

  // Chromium lets a full storage take a few more bytes on a record that grows a little, so the
  // refusal is injected into the storage object itself here.
  await page.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  });
  await page.getByRole("combobox", { name: "Theme" }).selectOption("Copper");
  expect(await page.getByRole("alert").textContent()).toBe(ERROR);
  expect(await page.getByRole("combobox", { name: "Theme" }).inputValue()).toBe("Night");
  expect(await page.evaluate(() => document.documentElement.dataset["theme"])).toBe("Night");
  expect((await stored(page, "settings")).theme).toBe("Night");
  await page.close();
});

test("the setlist dialog saves the current pattern under a trimmed name of at most 55 characters", async () => {
  const page = await openApp({ pattern: { ...base, bpm: 96 } });
  await page.getByRole("button", { name: "Setlist" }).first().click();
  const name = page.getByRole("textbox", { name: "Presets" });
  await name.fill("   ");
  await page.getByRole("button", { name: "Save" }).click();
  expect(await stored(page, "presets")).toBeNull();
  await name.fill("");
  await name.pressSequentially("y".repeat(60));
  expect(await name.inputValue()).toHaveLength(55);
  await page.getByRole("button", { name: "Save" }).click();
  const presets = await stored(page, "presets");
  expect(presets.map((entry: { name: string }) => entry.name)).toEqual(["y".repeat(55)]);
  expect(presets[0].p.bpm).toBe(96);

  await page.locator(".setlist details summary").click();
  const bars = page.getByRole("textbox", { name: "Bars (0 = ∞)" });
  await bars.fill("100001");
  await bars.press("Enter");
  expect((await stored(page, "presets"))[0].p.end).toBe(100000);
  await page.close();
});

test("next steps through the setlist, wrapping from the third to the first, and stores each pattern", async () => {
  const presets = [preset("a", "Alpha", { bpm: 90 }), preset("b", "Beta", { bpm: 100 }), preset("c", "Gamma", { bpm: 110 })];
  const page = await openApp({ presets });
  for (const [name, bpm] of [["Alpha", 90], ["Beta", 100], ["Gamma", 110], ["Alpha", 90]] as const) {
    await page.keyboard.press("PageDown");
    await expect.poll(() => page.locator(".toast, [role=status]").first().textContent()).toContain(name);
    expect((await stored(page, "pattern")).bpm).toBe(bpm);
  }
  await page.close();
});

test("select while playing stops and restarts with the selected preset", async () => {
  const presets = [preset("a", "Alpha", { bpm: 90 }), preset("b", "Beta", { bpm: 240 })];
  const page = await openApp({ presets });
  await page.locator(".start-stop").first().click();
  await expect.poll(() => page.locator(".start-stop").first().getAttribute("data-playing"), { timeout: 10_000 }).toBe("");
  await page.getByRole("button", { name: "Setlist" }).first().click();
  await page.getByRole("button", { name: "Beta", exact: true }).click();
  expect(await page.getByRole("dialog").count()).toBe(0);
  await expect.poll(() => page.locator(".start-stop").first().getAttribute("data-playing"), { timeout: 10_000 }).toBe("");
  expect((await stored(page, "pattern")).bpm).toBe(240);
  // The readout follows the running pattern: 240 BPM reads Prestissimo.
  expect(await page.locator(".app-main").textContent()).toContain("Prestissimo");
  await page.close();
});

test("Play setlist shows the stage and plays entry after entry", async () => {
  const presets = [preset("a", "Opener", { bpm: 300, end: 1 }), preset("b", "Closer", { bpm: 280, end: 1 })];
  const page = await openApp({ presets });
  await page.getByRole("button", { name: "Setlist" }).first().click();
  await page.getByRole("button", { name: "Play setlist" }).click();
  expect(await page.locator(".app").getAttribute("data-view")).toBe("stage");
  await expect.poll(() => page.locator(".stage").textContent(), { timeout: 10_000 }).toContain("Opener");
  await expect.poll(() => page.locator(".stage").textContent(), { timeout: 10_000 }).toContain("Closer");
  expect((await stored(page, "pattern")).bpm).toBe(280);
  await expect.poll(() => page.locator(".start-stop").first().getAttribute("data-playing"), { timeout: 10_000 }).toBeNull();
  await page.close();
});
