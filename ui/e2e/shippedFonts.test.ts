// Every language legible with the shipped faces alone: Chromium runs on a fontconfig configuration
// that hides the system's fonts, so a character no shipped face covers would show as a box.
// Screenshots of the main screen, the rhythm dialog and the settings in each language to look at.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, test } from "vitest";
import { LANGUAGES } from "../src/model/languages";
import { fileSession } from "./session";
import { openFrame } from "./frameSession";

const SHOTS = join(process.cwd(), "test-results", "languages");
const MENU = "button[aria-haspopup=listbox]";
const SIZES = [
  { width: 375, height: 550 },
  { width: 1160, height: 820 },
] as const;

// Chromium loads no web font on a system with no font at all; the shipped music font, which holds
// no letters, stands in as the system's only one.
const FONTCONFIG = mkdtempSync(join(tmpdir(), "veltano-no-fonts-"));
afterAll(() => rmSync(FONTCONFIG, { recursive: true, force: true }));

function bareFontconfig(): string {
  const dir = FONTCONFIG;
  const file = join(dir, "fonts.conf");
  const music = dirname(createRequire(import.meta.url).resolve("@vexflow-fonts/bravura/bravura.otf"));
  writeFileSync(file, `<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig><dir>${music}</dir><cachedir>${dir}/cache</cachedir></fontconfig>\n`);
  return file;
}

const session = fileSession("sources", { env: { FONTCONFIG_FILE: bareFontconfig() } });
beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

/**
 * Characters of the visible texts for which no family of their element's font stack declares a
 * face, and those whose face is not loaded: the first family
 * declaring a face that covers the character, at the element's weight where the family has one.
 * `document.fonts.check` decides first; where a family's pieces overlap (Figtree's Latin and Latin
 * Extended both hold "ı") it wants every overlapping piece loaded, so the faces' own status decides.
 */
function uncovered(page: Page): Promise<{ missing: string[]; unready: string[] }> {
  return page.evaluate(async () => {
    await document.fonts.ready;
    const unquote = (name: string) => name.trim().replace(/^["']|["']$/g, "");
    const ranges = (face: FontFace) =>
      face.unicodeRange.split(",").map((part) => {
        const [from, to] = part.trim().slice(2).split("-");
        return [parseInt(from!, 16), parseInt(to ?? from!, 16)] as const;
      });
    const weights = (face: FontFace) => face.weight.split(" ").map(Number);
    const faces = [...document.fonts].map((face) => ({
      family: unquote(face.family),
      ranges: ranges(face),
      weights: weights(face),
      style: face.style,
      loaded: face.status === "loaded",
    }));
    type Face = (typeof faces)[number];
    const covers = (face: Face, code: number) => face.ranges.some(([from, to]) => code >= from && code <= to);
    const atWeight = (face: Face, weight: number) => weight >= face.weights[0]! && weight <= (face.weights[1] ?? face.weights[0]!);
    const faceLoaded = (family: string, code: number, style: CSSStyleDeclaration) => {
      const covering = faces.filter((face) => face.family === family && covers(face, code) && face.style === style.fontStyle);
      const weight = Number(style.fontWeight);
      const exact = covering.filter((face) => atWeight(face, weight));
      return (exact.length > 0 ? exact : covering).some((face) => face.loaded);
    };
    const missing = new Set<string>();
    const unready = new Set<string>();
    const check = (text: string, style: CSSStyleDeclaration) => {
      const families = style.fontFamily.split(",").map(unquote);
      for (const char of text) {
        if (/\s|\u200b|\u00ad/.test(char)) continue;
        const code = char.codePointAt(0)!;
        const family = families.find((name) => faces.some((face) => face.family === name && covers(face, code)));
        if (family === undefined) missing.add(`${char} U+${code.toString(16)} in ${families[0]}`);
        else if (!document.fonts.check(`${style.fontStyle} ${style.fontWeight} ${style.fontSize} "${family}"`, char) && !faceLoaded(family, code, style))
          unready.add(`${char} in ${family} ${style.fontWeight}`);
      }
    };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      const text = node.textContent?.trim() ?? "";
      if (!parent || text === "" || parent.closest("script, style, option")) continue;
      const style = getComputedStyle(parent);
      const box = parent.getBoundingClientRect();
      if (style.visibility === "hidden" || box.width === 0 || box.height === 0) continue;
      check(text, style);
    }
    return { missing: [...missing], unready: [...unready] };
  });
}

async function shoot(page: Page, name: string): Promise<void> {
  await page.evaluate(() => document.fonts.ready);
  await page.screenshot({ path: join(SHOTS, `${name}.png`) });
}

test("with no system fonts, every visible text of the main screen, the rhythm dialog and the settings has a shipped face, in every language", async () => {
  const faults: unknown[] = [];
  for (const { code } of LANGUAGES) {
    for (const size of SIZES) {
      const page = await openFrame(session, { ...size, lang: code });
      const look = async (view: string) => {
        const found = await uncovered(page);
        if (found.missing.length > 0 || found.unready.length > 0) faults.push({ code, view, width: size.width, ...found });
        await shoot(page, `${code}-${view}-${size.width}x${size.height}`);
      };
      await look("main");
      for (const dialog of ["rhythm", "settings"] as const) {
        await page.evaluate((dialog) => window.app.modal(dialog), dialog);
        await page.waitForSelector("[role=dialog] .dialog-body button");
        // With the language menu open, which lists every language by its own name.
        if (dialog === "settings") await page.click(MENU);
        await look(dialog);
        await page.evaluate(() => window.app.closeDialog());
        await page.waitForSelector("[role=dialog]", { state: "detached" });
      }
      await page.close();
    }
  }
  expect(faults).toEqual([]);
}, 600_000);

test("the open language menu's names, with no system fonts, to look at", async () => {
  const page = await openFrame(session, { width: 375, height: 550, lang: "en" });
  await page.evaluate(() => window.app.modal("settings"));
  await page.click(MENU);
  await page.waitForSelector("[role=listbox]");
  expect(await uncovered(page)).toEqual({ missing: [], unready: [] });
  await shoot(page, "language-names");
  await page.close();
});

// A face that declares no range is taken for a face of every character: the engine stops at it
// and draws a box where it holds none, and the coverage above would count it as covering.
test("every shipped text face declares the characters it holds", async () => {
  const page = await openFrame(session, { width: 375, height: 550, lang: "en" });
  const unranged = await page.evaluate(() =>
    [...document.fonts].filter((face) => face.family !== "Bravura" && /^U\+0-10FFFF$/i.test(face.unicodeRange)).map((face) => `${face.family} ${face.weight}`),
  );
  expect(unranged).toEqual([]);
  await page.close();
});
