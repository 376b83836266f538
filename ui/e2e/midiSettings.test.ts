// The settings' MIDI section in a plain Chromium, over the browser's own MIDI access: what the
// browser's access finds is what the section offers (on a machine without an ALSA sequencer the
// access fails, and the section says so with the general error text).
import { expect, test } from "vitest";
import { fileSession } from "./session";

const session = fileSession("built");

test("the section lists what the browser's MIDI access finds, and connects nothing without a port", async () => {
  await session.context.grantPermissions(["midi"]);
  const page = await session.context.newPage();
  await page.goto(session.baseUrl);
  await expect.poll(() => page.locator(".start-stop").textContent()).toBe("Start");
  const found = await page.evaluate(() =>
    navigator.requestMIDIAccess().then(
      (access) => ({ inputs: access.inputs.size, outputs: access.outputs.size }),
      () => null,
    ),
  );
  await page.click("button[aria-label='Settings']");
  await page.click(".settings-midi-heading");
  expect(await page.locator(".settings-midi-heading").getAttribute("aria-expanded")).toBe("true");
  const hint = found === null ? "Could not complete that action. Check the file or permission." : "Connect a MIDI device, then rescan.";
  if (found === null || found.inputs + found.outputs === 0) {
    await expect.poll(() => page.locator(".settings-midi .settings-hint").textContent()).toBe(hint);
    expect(await page.locator("[data-midi-connect]").isDisabled()).toBe(true);
  }
  const options = () => page.locator(".settings-midi select").evaluateAll((selects) => selects.map((s) => (s as HTMLSelectElement).options.length));
  await expect.poll(options).toEqual([1 + (found?.inputs ?? 0), 1 + (found?.outputs ?? 0)]);
  expect(await page.locator(".settings-midi button", { hasText: "Rescan" }).isEnabled()).toBe(true);
});
