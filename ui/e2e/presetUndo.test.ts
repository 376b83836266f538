// The setlist's one-press delete on the real screen: the notice in the dialog offers the undo.
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { openFrame } from "./frameSession";

const session = fileSession("sources");

test("× deletes the entry at once; the dialog's notice puts it back in its place with Undo", async () => {
  const page = await openFrame(session, { width: 375, height: 550, textSize: 150 });
  await page.evaluate(() => {
    const p = window.app.pattern;
    window.app.setPresets(["One", "Two", "Three"].map((name, k) => ({ name, id: String(k), p })));
    window.app.modal("preset");
  });
  const entries = () => page.locator(".setlist-name").allTextContents();
  await expect.poll(entries).toEqual(["One", "Two", "Three"]);
  await page.getByRole("button", { name: "Two ×" }).click();
  await expect.poll(entries).toEqual(["One", "Three"]);
  const alert = page.getByRole("alert");
  expect(await alert.textContent()).toBe("× TwoUndo");
  await alert.getByRole("button", { name: "Undo" }).click();
  await expect.poll(entries).toEqual(["One", "Two", "Three"]);
  await expect.poll(() => alert.count()).toBe(0);
  await page.close();
});
