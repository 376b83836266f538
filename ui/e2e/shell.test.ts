import { expect, test } from "vitest";
import { fileSession } from "./session";

const session = fileSession("built");

test("the built interface loads in Chromium without errors", async () => {
  const page = await session.context.newPage();
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  await page.goto(session.baseUrl);
  await expect.poll(() => page.locator(".start-stop").textContent()).toBe("Start");
  expect(await page.locator(".logo-name").textContent()).toBe("Veltano");
  expect(errors).toEqual([]);
});
