// The Practice, Tuner, History and stage screens in the smallest and the default window, at the
// smallest and the largest text size: measured from the boxes the browser lays out, no text is cut
// off by its box or its menu or runs out of its card, none runs over other text or a control, no
// figure is parted from its unit, and on the stage with a score Start is in the window without
// scrolling, the meter centred under a legible resting dash that leaves the sheet its room.
// Screenshots of each, in a light and a dark theme, to look at.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect, test } from "vitest";
import { defaultPattern } from "../src/model/pattern";
import { practiceRecord } from "../tests/reports/reportFixtures";
import { openFrame } from "./frameSession";
import { settle } from "./looks";
import { fileSession } from "./session";

const SHOTS = join(process.cwd(), "test-results", "text-fits");
const NARROW = { width: 375, height: 550 } as const;
const WIDE = { width: 1160, height: 820 } as const;
// 150 % is also the largest text size the settings offer.
const TEXT_SIZES = [100, 150] as const;
const SCREENS = ["practice", "practice running", "tuner", "history", "stage"] as const;
type Screen = (typeof SCREENS)[number];
// The history's days are counted back from here, whatever day the test runs.
const TODAY = Date.UTC(2026, 11, 21, 12);

const session = fileSession("sources");
beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

/** A one-staff score of `bars` whole notes in 4/4 at 100 BPM. */
function scoreText(bars: number): string {
  const first =
    "<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>" +
    '<direction placement="above"><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>100</per-minute></metronome></direction-type><sound tempo="100"/></direction>';
  const measures = Array.from(
    { length: bars },
    (_, k) => `<measure number="${k + 1}">${k === 0 ? first : ""}<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note></measure>`,
  ).join("");
  return `<?xml version="1.0" encoding="UTF-8"?><score-partwise version="4.0"><work><work-title>Seventeen bars</work-title></work><part-list><score-part id="P1"><part-name>Piano</part-name></score-part></part-list><part id="P1">${measures}</part></score-partwise>`;
}

// The last session drilled its fourth bar, so today's review reads "Review · Bars 4".
const LAST_SESSION = practiceRecord({
  weak: 2,
  weakBar: 3,
  focus: { beat: 2, sub: 0, kind: "late", count: 9, total: 17, clean: 5, ms: 41, bpm: 100 },
  drill: { ...defaultPattern(), bpm: 90, mode: "challenge", end: 8, count: 1 },
});

// Each case starts from an empty practice archive: the file's pages share one browser's storage.
async function emptyArchive(): Promise<void> {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/modules.html`);
  await page.evaluate(
    () =>
      new Promise<void>((done, fail) => {
        const request = indexedDB.deleteDatabase("veltano.practice");
        request.onsuccess = () => done();
        request.onerror = () => fail(new Error(String(request.error)));
        request.onblocked = () => fail(new Error("the practice archive is still open"));
      }),
  );
  await page.close();
}

async function show(page: Page, screen: Screen): Promise<void> {
  if (screen === "stage") {
    await page.evaluate(async (text) => window.app.loadScore(new File([text], "seventeen.musicxml")), scoreText(17));
    await page.evaluate(() => window.app.setView("stage"));
    await page.waitForSelector(".stage .score-view svg");
    return;
  }
  await page.evaluate(async (record) => {
    await window.app.recordPractice(record, { pattern: window.app.pattern, song: "", silent: true, backing: false });
  }, LAST_SESSION);
  await page.waitForFunction(() => window.app.practice.history.length === 1);
  const tab = screen === "practice running" ? "practice" : screen;
  await page.evaluate((tab) => window.app.setTab(tab), tab);
  await page.waitForSelector(`.tab-panel .${tab}`);
  if (screen === "practice") await page.locator(".routine-label", { hasText: "Review · Bars 4" }).waitFor();
  if (screen === "practice running") {
    await page.locator("section[aria-labelledby='training-title']").getByRole("button", { name: "Start practice" }).click();
    await page.waitForFunction(() => window.app.screen.run && (window.app.screen.beat?.bar ?? -1) >= 0, undefined, { timeout: 10_000 });
    await page.locator(".practice-live .practice-pad").click();
    await page.locator(".practice-live .practice-pad", { hasText: " ms" }).waitFor();
  }
}

interface Faults {
  readonly clipped: string[];
  readonly overlaps: string[];
  readonly parted: string[];
}

/** What the laid-out boxes show wrong on the whole page. */
function faults(page: Page): Promise<Faults> {
  return page.evaluate(async () => {
    await document.fonts.ready;
    // Measured at the top of the page: a held card over scrolled content is not an overlap.
    window.scrollTo(0, 0);
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const clipped: string[] = [];
    const overlaps: string[] = [];
    const parted: string[] = [];
    const shown = (element: Element) => {
      const box = element.getBoundingClientRect();
      return box.width > 1 && box.height > 1 && element.checkVisibility({ checkOpacity: true, checkVisibilityCSS: true });
    };
    const short = (text: string) => text.trim().replace(/\s+/g, " ").slice(0, 32);
    const areas = (a: DOMRect, b: DOMRect) => ({
      x: Math.min(a.right, b.right) - Math.max(a.left, b.left),
      y: Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top),
    });

    // Every visible piece of text, one box per line, outside the engraved score's drawing.
    const lines: { node: Text; box: DOMRect }[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode() as Text | null; node; node = walker.nextNode() as Text | null) {
      const parent = node.parentElement;
      if (!parent || node.data.trim() === "" || parent.closest("svg, script, style, select, textarea") || !shown(parent)) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      // Vertically each line counts as its em box: a large face's content area reaches past its line
      // by design, with nothing drawn there.
      const size = parseFloat(getComputedStyle(parent).fontSize);
      for (const line of range.getClientRects()) {
        if (line.width <= 0.5 || line.height <= 0.5) continue;
        const middle = line.top + line.height / 2;
        lines.push({ node, box: new DOMRect(line.left, middle - size / 2, line.width, size) });
      }
    }

    // A figure and its unit on one line, looked for in each run of neighbouring text nodes, as a
    // component writes "{bpm} BPM" in two.
    const runs: Text[][] = [];
    for (const { node } of lines) {
      if (runs.some((run) => run.includes(node))) continue;
      const run: Text[] = [node];
      for (let next = node.nextSibling; next instanceof Text; next = next.nextSibling) run.push(next);
      runs.push(run);
    }
    for (const run of runs) {
      const text = run.map((node) => node.data).join("");
      const at = (offset: number): [Text, number] => {
        for (const node of run) {
          if (offset <= node.data.length) return [node, offset];
          offset -= node.data.length;
        }
        return [run[run.length - 1]!, run[run.length - 1]!.data.length];
      };
      for (const match of text.matchAll(/\d+(?:[.,]\d+)?\s?(?:BPM|ms|%)/g)) {
        const part = document.createRange();
        part.setStart(...at(match.index));
        part.setEnd(...at(match.index + match[0].length));
        const tops = new Set([...part.getClientRects()].filter((box) => box.width > 0).map((box) => Math.round(box.top)));
        if (tops.size > 1) parted.push(`"${match[0]}" in "${short(text)}"`);
      }
    }

    // Text cut by a box that hides what overflows it, or running out of its own control.
    for (const { node, box } of lines) {
      for (let at: Element | null = node.parentElement; at && at !== document.body; at = at.parentElement) {
        const style = getComputedStyle(at);
        const control = at.matches("button, a[href], [role=button], summary");
        const hidesX = control || style.overflowX === "hidden" || style.overflowX === "clip";
        const hidesY = control || style.overflowY === "hidden" || style.overflowY === "clip";
        if (!hidesX && !hidesY) continue;
        const outer = at.getBoundingClientRect();
        const left = outer.left + (control ? 0 : at.clientLeft);
        const top = outer.top + (control ? 0 : at.clientTop);
        const right = control ? outer.right : left + at.clientWidth;
        const bottom = control ? outer.bottom : top + at.clientHeight;
        const outX = hidesX && (box.left < left - 1 || box.right > right + 1);
        const outY = hidesY && (box.top < top - 1 || box.bottom > bottom + 1);
        if (outX || outY) {
          clipped.push(`"${short(node.data)}" by ${at.tagName.toLowerCase()}.${at.className}`);
          break;
        }
      }
    }

    // Text running out sideways of the nearest box drawn around it (a card, a field, a cell).
    for (const { node, box } of lines) {
      for (let at: Element | null = node.parentElement; at && at !== document.body; at = at.parentElement) {
        const style = getComputedStyle(at);
        if (parseFloat(style.borderLeftWidth) === 0 && parseFloat(style.borderRightWidth) === 0) continue;
        const outer = at.getBoundingClientRect();
        if (box.left < outer.left + at.clientLeft - 1 || box.right > outer.left + at.clientLeft + at.clientWidth + 1) {
          clipped.push(`"${short(node.data)}" runs out of ${at.tagName.toLowerCase()}.${at.className}`);
        }
        break;
      }
    }

    // A menu narrower than the choice it shows: the browser's own width for that choice alone.
    for (const select of document.querySelectorAll("select")) {
      if (!shown(select)) continue;
      // Every choice must fit, not only the one shown now: the browser sizes a menu of auto width
      // to its widest choice.
      const choices = [...select.options].map((option) => option.textContent ?? "");
      const choice = choices.reduce((a, b) => (b.length > a.length ? b : a), "");
      const probe = select.cloneNode(true) as HTMLSelectElement;
      probe.style.cssText = "position: absolute; visibility: hidden; width: auto; min-width: 0; max-width: none; flex: none;";
      select.parentElement!.append(probe);
      const needed = probe.getBoundingClientRect().width;
      probe.remove();
      if (needed > select.getBoundingClientRect().width + 0.5) clipped.push(`menu of "${choice}"… (${Math.round(select.getBoundingClientRect().width)} of ${Math.ceil(needed)} px)`);
    }
    // A field narrower than its value (or its placeholder when empty).
    const pen = document.createElement("canvas").getContext("2d")!;
    for (const input of document.querySelectorAll<HTMLInputElement>("input:not([type=checkbox]):not([type=radio]):not([type=range]):not([type=file])")) {
      if (!shown(input)) continue;
      const style = getComputedStyle(input);
      const text = input.value || input.placeholder;
      pen.font = style.font;
      const inner = input.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      if (pen.measureText(text).width > inner + 0.5) clipped.push(`field "${text}"`);
    }

    // Text over other text, and text or controls over controls.
    const controls = [...document.querySelectorAll("button, input, select, textarea, [role=slider], [role=switch]")].filter(shown);
    for (let i = 0; i < lines.length; i++) {
      const a = lines[i]!;
      for (let j = i + 1; j < lines.length; j++) {
        const b = lines[j]!;
        if (a.node === b.node) continue;
        const { x, y } = areas(a.box, b.box);
        if (x > 2 && y > 0.3 * Math.min(a.box.height, b.box.height)) overlaps.push(`"${short(a.node.data)}" × "${short(b.node.data)}"`);
      }
      for (const control of controls) {
        if (control.contains(a.node)) continue;
        const { x, y } = areas(a.box, control.getBoundingClientRect());
        if (x > 2 && y > 0.3 * a.box.height) overlaps.push(`"${short(a.node.data)}" × ${control.getAttribute("aria-label") ?? short(control.textContent ?? control.tagName)}`);
      }
    }
    for (let i = 0; i < controls.length; i++) {
      for (let j = i + 1; j < controls.length; j++) {
        const [a, b] = [controls[i]!, controls[j]!];
        if (a.contains(b) || b.contains(a)) continue;
        const { x, y } = areas(a.getBoundingClientRect(), b.getBoundingClientRect());
        if (x > 1 && y > 1) overlaps.push(`${a.getAttribute("aria-label") ?? short(a.textContent ?? a.tagName)} × ${b.getAttribute("aria-label") ?? short(b.textContent ?? b.tagName)}`);
      }
    }
    return { clipped: [...new Set(clipped)], overlaps: [...new Set(overlaps)], parted: [...new Set(parted)] };
  });
}

interface StageLook {
  /** Start lies wholly in the window, with the page at its top. */
  readonly startInView: boolean;
  /** How far the meter's centre lies from the stage's, in px. */
  readonly meterOffset: number;
  /** Contrast of the resting beat figure against the stage's lightest and darkest ground. */
  readonly restingContrast: number;
  /** The resting beat figure's height as a share of the window's: with a score, what it takes from the sheet. */
  readonly figureShare: number;
}

function stageLook(page: Page): Promise<StageLook> {
  return page.evaluate(() => {
    window.scrollTo(0, 0);
    const start = document.querySelector(".stage .start-stop")!.getBoundingClientRect();
    const stage = document.querySelector(".stage")!.getBoundingClientRect();
    const meter = document.querySelector(".stage-beat span")!.getBoundingClientRect();
    // Relative luminance of a computed colour, the ground's colours taken from the theme's roles.
    const luminance = (color: string) => {
      const probe = document.createElement("canvas").getContext("2d")!;
      probe.fillStyle = color;
      probe.fillRect(0, 0, 1, 1);
      const [r, g, b] = [...probe.getImageData(0, 0, 1, 1).data].slice(0, 3).map((v) => {
        const c = v / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
    };
    const role = (name: string) => getComputedStyle(document.documentElement).getPropertyValue(name).trim();
    const figure = luminance(getComputedStyle(document.querySelector(".stage-beat strong")!).color);
    const contrast = (ground: string) => {
      const [hi, lo] = [Math.max(figure, luminance(ground)), Math.min(figure, luminance(ground))];
      return (hi + 0.05) / (lo + 0.05);
    };
    const resting = document.querySelector(".stage-beat strong")!.getBoundingClientRect();
    return {
      startInView: start.top >= 0 && start.left >= 0 && start.bottom <= innerHeight && start.right <= innerWidth,
      meterOffset: Math.round(Math.abs(meter.left + meter.width / 2 - (stage.left + stage.width / 2))),
      restingContrast: Math.round(Math.min(contrast(role("--card")), contrast(role("--bg"))) * 10) / 10,
      figureShare: Math.round((resting.height / innerHeight) * 100) / 100,
    };
  });
}

const CASES = SCREENS.flatMap((screen) => [NARROW, WIDE].flatMap((size) => TEXT_SIZES.map((textSize) => [screen, size, textSize] as const)));

test.each(CASES)("%s at %o with text at %i: nothing clipped, overlapping or parted", async (screen, size, textSize) => {
  for (const theme of ["Ivory", "Night"]) {
    await emptyArchive();
    const page = await openFrame(session, { ...size, textSize, theme, now: TODAY });
    await show(page, screen);
    await page.mouse.move(0, 0);
    await settle(page, ["16px Figtree", "16px 'EB Garamond'", "40px 'Bodoni Moda'"]);
    const name = `${screen.replace(" ", "-")}-${size.width}x${size.height}-${textSize}-${theme}`;
    await page.screenshot({ path: join(SHOTS, `${name}.png`), fullPage: screen !== "practice running" });
    if (theme === "Ivory") expect([screen, await faults(page)]).toEqual([screen, { clipped: [], overlaps: [], parted: [] }]);
    if (screen === "stage") {
      const look = await stageLook(page);
      expect([theme, look]).toEqual([
        theme,
        {
          startInView: true,
          meterOffset: expect.toSatisfy((px: number) => px <= 2),
          restingContrast: expect.toSatisfy((ratio: number) => ratio >= 3),
          figureShare: expect.toSatisfy((share: number) => share <= 0.15),
        },
      ]);
    }
    if (screen === "practice running") await page.evaluate(() => window.app.stop());
    await page.close();
  }
});
