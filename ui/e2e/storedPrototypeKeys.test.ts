// Stored data whose objects carry keys named like Object.prototype members, in the built
// application on Chromium's real storage: it starts, and the valid data in those records is kept.
import { expect, test } from "vitest";
import { defaultPattern } from "../src/model/pattern";
import { fileSession } from "./session";

const session = fileSession("built");

/** JSON text of `value` with `key` planted first in each of its objects, at every depth. */
function plantedText(value: unknown, key: string): string {
  if (Array.isArray(value)) return `[${value.map((item) => plantedText(item, key)).join(",")}]`;
  if (typeof value !== "object" || value === null) return JSON.stringify(value);
  const fields = Object.entries(value).map(([name, item]) => `${JSON.stringify(name)}:${plantedText(item, key)}`);
  return `{${[`${JSON.stringify(key)}:"planted"`, ...fields].join(",")}}`;
}

const pattern = { ...defaultPattern(), bpm: 150 };
const records = {
  settings: { theme: "Night", design: { model: 1, metal: 0, weight: 1 }, pedals: { start: 70, stop: 71, next: 72, previous: 73 } },
  pattern,
  presets: [{ id: "kept", name: "Kept song", p: { ...defaultPattern(), bpm: 96 } }],
};

test.each(["__proto__", "valueOf", "hasOwnProperty", "toString", "constructor", "isPrototypeOf", "propertyIsEnumerable"])(
  "%s planted in every stored object: the application starts with the stored data",
  async (key) => {
    const page = await session.context.newPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.goto(session.baseUrl);
    await page.evaluate((texts) => {
      localStorage.clear();
      for (const [name, text] of Object.entries(texts)) localStorage.setItem(`veltano.${name}`, text);
    }, Object.fromEntries(Object.entries(records).map(([name, value]) => [name, plantedText(value, key)])));
    await page.reload();
    await expect.poll(() => page.locator(".start-stop").textContent()).toBe("Start");
    expect(await page.evaluate(() => document.documentElement.dataset["theme"])).toBe("Night");
    expect(await page.locator(".metronome[role=slider]").first().getAttribute("aria-valuenow")).toBe("150");
    await page.getByRole("button", { name: "Setlist" }).first().click();
    await expect.poll(() => page.getByText("Kept song").count()).toBeGreaterThan(0);
    expect(errors).toEqual([]);
    await page.close();
  },
);
