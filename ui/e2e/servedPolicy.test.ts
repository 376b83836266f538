// The application as the desktop host serves it (`veltano --serve`, with its security policy on
// every response) in Chromium: the policy refuses nothing the interface asks for on any screen, in
// the languages whose faces come in many small pieces, and the tuner's ♭ and ♯ get their face.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { createInterface } from "node:readline";
import type { BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, expect, test } from "vitest";
import { launchChromium } from "./session";

// The release build's executable, which embeds the built interface.
const BINARY = process.env["VELTANO_BINARY"] ?? resolve(process.cwd(), "../build/release/bin/veltano");

let server: ChildProcess | null = null;
let address = "";
let browser: { context: BrowserContext; close(): Promise<void> } | null = null;

beforeAll(async () => {
  if (!existsSync(BINARY)) throw new Error(`${BINARY} is missing: build the release first (scripts/build release)`);
  const env = { ...process.env };
  delete env["DISPLAY"];
  delete env["WAYLAND_DISPLAY"];
  server = spawn(BINARY, ["--serve=0"], { env, stdio: ["ignore", "pipe", "inherit"] });
  const lines = createInterface({ input: server.stdout! });
  address = await new Promise<string>((done, fail) => {
    lines.once("line", (line) => done(line.trim().split(/\s+/).pop() ?? ""));
    server!.once("exit", (code) => fail(new Error(`veltano --serve ended with ${code}`)));
  });
  browser = await launchChromium({});
});

afterAll(async () => {
  await browser?.close();
  server?.kill();
});

/** Every console line and policy report of the page that says something was refused. */
async function watchRefusals(page: Page): Promise<string[]> {
  const refused: string[] = [];
  page.on("console", (message) => {
    if (/Refused to|Content Security Policy/i.test(message.text())) refused.push(message.text().slice(0, 160));
  });
  await page.addInitScript(() => {
    document.addEventListener("securitypolicyviolation", (event) => console.error(`Refused to load ${event.blockedURI.slice(0, 40)} (${event.violatedDirective})`));
  });
  return refused;
}

const drawn = (page: Page, selector: string) =>
  page.waitForFunction(async (selector) => {
    await document.fonts.ready;
    return document.querySelector(selector) !== null && document.fonts.status === "loaded";
  }, selector);

// The status of every face that covers a character, among those the page has asked for.
const facesOf = (page: Page, code: number) =>
  page.evaluate((code) => {
    const covers = (face: FontFace) =>
      face.unicodeRange.split(",").some((part) => {
        const [from, to] = part.trim().slice(2).split("-").map((hex) => parseInt(hex, 16));
        return code >= from! && code <= (to ?? from!);
      });
    return [...document.fonts].filter((face) => covers(face) && face.status !== "unloaded").map((face) => face.status);
  }, code);

test.each(["en", "zh", "zh-TW", "ja"])("in %s, every tab, the settings and the stage load with nothing refused", async (lang) => {
  const page = await browser!.context.newPage();
  const refused = await watchRefusals(page);
  await page.addInitScript((lang) => {
    if (!localStorage.getItem("veltano.settings")) localStorage.setItem("veltano.settings", JSON.stringify({ lang }));
  }, lang);
  await page.goto(address);
  const policy = await page.evaluate(async () => (await fetch("index.html")).headers.get("content-security-policy"));
  expect(policy).toContain("default-src 'self'");
  await drawn(page, ".start-stop");
  for (const [tab, shown] of [[1, ".practice"], [2, ".tuner"], [3, ".history"], [0, ".start-stop"]] as const) {
    await page.locator(".tab").nth(tab).click();
    await drawn(page, shown);
    if (shown === ".tuner") {
      const signs = [await facesOf(page, 0x266d), await facesOf(page, 0x266f)];
      expect(signs.map((faces) => faces.includes("loaded") && !faces.includes("error"))).toEqual([true, true]);
    }
  }
  await page.locator(".header-end .icon-button").last().click();
  await drawn(page, ".settings-version");
  await page.keyboard.press("Escape");
  await page.locator(".scene-actions button").nth(2).click();
  await drawn(page, ".stage");
  expect(refused).toEqual([]);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});
