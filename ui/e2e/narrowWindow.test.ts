// The smallest window with the largest text: nothing runs off sideways, starting and stopping move
// nothing, a running click can be stopped from every tab, long bars wrap between beat groups and
// no label breaks inside a word.
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { LANGUAGES } from "../src/model/languages";
import { fileSession } from "./session";
import { LAYOUTS, openFrame, showLayout } from "./frameSession";

const NARROW = { width: 375, height: 550 } as const;
const WIDE = { width: 1160, height: 820 } as const;
const TEXT_SIZES = [100, 115, 130, 150] as const;
const LARGEST = 150;
const CONTROLS = "button, input, select, [role=slider], [tabindex='0']";
const DIALOGS = ["settings", "rhythm", "preset"] as const;

const session = fileSession("sources");

// How far the page runs past the window's width, and the visible controls not wholly inside it.
function sideways(page: Page): Promise<{ overflow: number; outside: string[] }> {
  return page.evaluate((selector) => {
    const outside = [...document.querySelectorAll(selector)]
      .filter((element) => {
        const box = element.getBoundingClientRect();
        if (box.width === 0 || box.height === 0 || getComputedStyle(element).visibility === "hidden") return false;
        return box.left < -0.5 || box.right > window.innerWidth + 0.5;
      })
      .map((element) => element.getAttribute("aria-label") ?? element.textContent?.trim().slice(0, 24) ?? element.tagName);
    return { overflow: document.documentElement.scrollWidth - window.innerWidth, outside };
  }, CONTROLS);
}

async function openDialog(page: Page, name: (typeof DIALOGS)[number]): Promise<void> {
  await page.evaluate((name) => window.app.modal(name), name);
  await page.waitForSelector("[role=dialog] button");
}

async function closeDialog(page: Page): Promise<void> {
  await page.evaluate(() => window.app.closeDialog());
  await page.waitForSelector("[role=dialog]", { state: "detached" });
}

async function startAndWait(page: Page): Promise<void> {
  await page.click(".start-stop:visible");
  await page.waitForFunction(() => window.app.screen.run && window.screenBeats.length >= 2, undefined, { timeout: 10_000 });
}

test("at 375 × 550 with every text size, no view or dialog scrolls sideways and every control is in the window", async () => {
  const faults: unknown[] = [];
  for (const textSize of TEXT_SIZES) {
    const page = await openFrame(session, { ...NARROW, textSize });
    const look = async (where: string) => {
      const found = await sideways(page);
      if (found.overflow > 0 || found.outside.length > 0) faults.push({ textSize, where, ...found });
    };
    for (const view of LAYOUTS) {
      await page.evaluate(() => window.app.setView("pendulum"));
      await showLayout(page, view);
      await look(view);
    }
    await page.evaluate(() => window.app.setView("pendulum"));
    await startAndWait(page);
    await look("running");
    await page.evaluate(() => window.app.stop());
    for (const tab of ["practice", "tuner", "history", "metro"] as const) {
      await page.evaluate((tab) => window.app.setTab(tab), tab);
      await page.waitForFunction((tab) => window.app.screen.tab === tab, tab);
      await look(tab);
    }
    for (const dialog of DIALOGS) {
      await openDialog(page, dialog);
      await look(dialog);
      await closeDialog(page);
    }
    await page.close();
  }
  expect(faults).toEqual([]);
}, 180_000);

const frames = (page: Page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// The screen has drawn, with the Studio layout's editor card (loaded on demand), and every face it
// asked for is in.
async function settled(page: Page): Promise<void> {
  await page.waitForFunction(() => {
    const card = document.querySelector(".editor-card");
    return !card || (card.childElementCount > 0 && !card.querySelector(".panels-progress"));
  });
  await frames(page);
  await page.evaluate(() => document.fonts.ready);
  await frames(page);
}

// Every layout shift between the press on start and the screen having settled after stop, counted
// whether or not it followed an input, and the controls that moved between the three states. Each
// shifted node is named with its text and its boxes before and after, so a failure shows what moved.
async function startStopShifts(page: Page): Promise<{ shift: number; moved: string[]; shifted: string[] }> {
  await page.evaluate((selector) => {
    const shifts: number[] = [];
    const shifted = new Set<string>();
    type Source = { node?: Node; previousRect: DOMRectReadOnly; currentRect: DOMRectReadOnly };
    type Shift = PerformanceEntry & { value: number; sources: Source[] };
    const box = (rect: DOMRectReadOnly) => `${rect.x},${rect.y} ${rect.width}×${rect.height}`;
    const named = ({ node, previousRect, currentRect }: Source) => {
      const owner = node instanceof Element ? node : node?.parentElement;
      const name = owner ? `${owner.tagName.toLowerCase()}${owner.className ? `.${owner.className}` : ""}` : "?";
      const text = (node?.textContent ?? "").trim().slice(0, 24);
      return `${name}${node instanceof Element ? "" : " #text"} "${text}" ${box(previousRect)} → ${box(currentRect)}`;
    };
    const record = (entries: PerformanceEntryList) => {
      for (const entry of entries as Shift[]) {
        shifts.push(entry.value);
        for (const source of entry.sources) shifted.add(named(source));
      }
    };
    const observer = new PerformanceObserver((list) => record(list.getEntries()));
    observer.observe({ type: "layout-shift" });
    const controls = [...document.querySelectorAll(selector)].filter((element) => element.getBoundingClientRect().width > 0);
    // Places in the layout: the playing step's pulse is a transform about its centre, which moves
    // nothing under the pointer but the box a transform draws. Drawn controls are placed by their box.
    const place = (element: Element) => {
      if (!(element instanceof HTMLElement)) {
        const box = element.getBoundingClientRect();
        return `${Math.round(box.left + scrollX)},${Math.round(box.top + scrollY)}`;
      }
      let [x, y] = [0, 0];
      for (let at: HTMLElement | null = element; at; at = at.offsetParent as HTMLElement | null) [x, y] = [x + at.offsetLeft, y + at.offsetTop];
      return `${x},${y}`;
    };
    const places = () => controls.map(place);
    const stopped = places();
    const name = (element: Element) => element.getAttribute("aria-label") ?? element.textContent?.trim().slice(0, 24) ?? element.tagName;
    const movedSince = (now: string[]) =>
      controls.flatMap((element, k) => (element.isConnected && now[k] !== stopped[k] ? [`${name(element)} ${stopped[k]} → ${now[k]}`] : []));
    Object.assign(window, { shiftProbe: { shifts, shifted, record, observer, places, movedSince } });
  }, CONTROLS);
  type Probe = {
    shifts: number[];
    shifted: Set<string>;
    record(entries: PerformanceEntryList): void;
    observer: PerformanceObserver;
    places(): string[];
    movedSince(now: string[]): string[];
  };
  await startAndWait(page);
  await frames(page);
  const whileRunning = await page.evaluate(() => {
    const probe = (window as unknown as { shiftProbe: Probe }).shiftProbe;
    return probe.movedSince(probe.places());
  });
  await page.click(".start-stop:visible");
  await page.waitForFunction(() => !window.app.screen.run && !window.app.screen.starting);
  await frames(page);
  return page.evaluate((whileRunning) => {
    const probe = (window as unknown as { shiftProbe: Probe }).shiftProbe;
    probe.record(probe.observer.takeRecords());
    probe.observer.disconnect();
    const moved = [...new Set([...whileRunning, ...probe.movedSince(probe.places())])];
    return { shift: probe.shifts.reduce((sum, value) => sum + value, 0), moved, shifted: [...probe.shifted] };
  }, whileRunning);
}

test("starting and stopping move no control, in every layout at both sizes (Layout Instability API)", async () => {
  const found: unknown[] = [];
  for (const [size, textSize] of [[NARROW, LARGEST], [WIDE, 100]] as const) {
    const page = await openFrame(session, { ...size, textSize });
    for (const view of LAYOUTS) {
      await page.evaluate(() => window.app.setView("pendulum"));
      await showLayout(page, view);
      await settled(page);
      const { shift, moved, shifted } = await startStopShifts(page);
      console.log(`layout shift on start and stop, ${view} at ${size.width} × ${size.height}, text ${textSize} %: ${shift}`);
      found.push({ view, width: size.width, shift, moved, shifted });
    }
    await page.close();
  }
  expect(found).toEqual(found.map((entry) => ({ ...(entry as object), shift: 0, moved: [], shifted: [] })));
}, 120_000);

test("while running, the tuner and history show the tempo and a floating stop in the window, and the stop stops", async () => {
  const page = await openFrame(session, { ...NARROW, textSize: LARGEST });
  const bpm = await page.evaluate(() => window.app.pattern.bpm);
  for (const tab of ["Tuner", "History"] as const) {
    await startAndWait(page);
    await page.click(`.tab[aria-label='${tab}']`);
    const stop = page.locator(".floating-stop");
    await expect.poll(() => stop.textContent()).toBe(`${bpm} BPM · Stop`);
    const box = await stop.boundingBox();
    expect(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= NARROW.width && box.y + box.height <= NARROW.height).toBe(true);
    await stop.click();
    await page.waitForFunction(() => !window.app.screen.run);
    await expect.poll(() => stop.count()).toBe(0);
    await page.evaluate(() => window.app.setTab("metro"));
  }
  await page.close();
});

// The live line of a graded tap, as the metronome tab's pad shows it.
const LIVE = /^(On time|Early|Late) · \+?-?\d+ ms$/;

test.each([NARROW, WIDE])("a run on the Practice tab at %o: its own tempo, live timing and stop at the top, no floating stop", async (size) => {
  const page = await openFrame(session, { ...size, textSize: size === NARROW ? LARGEST : 100 });
  await page.evaluate(() => window.app.setTab("practice"));
  const training = page.locator("section[aria-labelledby='training-title']");
  await training.getByRole("button", { name: "Start practice" }).click();
  await page.waitForFunction(() => window.app.screen.run && (window.app.screen.beat?.bar ?? -1) >= 0, undefined, { timeout: 10_000 });
  const live = page.locator(".practice-live");
  const bpm = await page.evaluate(() => window.app.shownTempo);
  expect(await live.locator(".practice-live-figures strong").textContent()).toBe(`${bpm} BPM`);
  expect(await page.locator(".floating-stop").count()).toBe(0);
  const pad = live.locator(".practice-pad");
  expect(await pad.textContent()).toBe("Tap the beat");
  await pad.click();
  await expect.poll(() => pad.textContent()).toMatch(LIVE);
  // Scrolled to the cards below, the run's stop is still in the window.
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  const stop = live.getByRole("button", { name: "Stop" });
  const box = await stop.boundingBox();
  expect(box && box.y >= 0 && box.y + box.height <= size.height && box.x >= 0 && box.x + box.width <= size.width).toBe(true);
  await stop.click();
  await page.waitForFunction(() => !window.app.screen.run && !window.app.screen.starting);
  await expect.poll(() => live.count()).toBe(0);
  await page.close();
});

describe("a 32-step bar's lamps wrap between its beat groups", () => {
  const GROUPINGS = [Array(8).fill(4), [3, 3, 2, 3, 3, 2, 3, 3, 2, 3, 3, 2], [8, 8, 8, 8], [5, 5, 6, 5, 5, 6]];
  for (const size of [NARROW, WIDE]) {
    test(`at ${size.width} × ${size.height}`, async () => {
      const page = await openFrame(session, { ...size, textSize: size === NARROW ? LARGEST : 100 });
      for (const groups of GROUPINGS) {
        const rows = await page.evaluate(async (groups) => {
          const steps = groups.flatMap((size: number) => [2, ...Array<number>(size - 1).fill(1)]);
          const track = window.app.pattern.tracks[0]!;
          window.app.patch({ groups, tracks: [{ ...track, steps }, ...window.app.pattern.tracks.slice(1)] });
          await new Promise((resolve) => requestAnimationFrame(resolve));
          const tops = [...document.querySelectorAll(".lamps .lamp")].map((lamp) => Math.round(lamp.getBoundingClientRect().top));
          const starts = groups.map((_: number, k: number) => groups.slice(0, k).reduce((a: number, b: number) => a + b, 0));
          const breaks = tops.flatMap((top, index) => (index > 0 && top !== tops[index - 1] ? [index] : []));
          return { count: tops.length, breaks, starts };
        }, groups);
        expect(rows.count).toBe(32);
        expect([groups, rows.breaks.filter((index) => !rows.starts.includes(index))]).toEqual([groups, []]);
        expect(rows.breaks.length).toBeGreaterThan(0);
      }
      await page.close();
    });
  }
});

// Words of visible buttons and labels that run over more than one line. Words are the language's
// own (Thai and Japanese write them without spaces); a break between two of them is a line break.
function brokenWords(page: Page, lang: string): Promise<string[]> {
  return page.evaluate(async (lang) => {
    await document.fonts.ready;
    const words = new Intl.Segmenter(lang, { granularity: "word" });
    const broken: string[] = [];
    for (const element of document.querySelectorAll("button, label, .tab span")) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 || getComputedStyle(element).visibility === "hidden") continue;
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const text = node.textContent ?? "";
        for (const word of words.segment(text)) {
          if (!word.isWordLike) continue;
          const range = document.createRange();
          range.setStart(node, word.index);
          range.setEnd(node, word.index + word.segment.length);
          const lines = new Set([...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.top)));
          if (lines.size > 1) broken.push(word.segment);
        }
      }
    }
    return broken;
  }, lang);
}

test("no label breaks inside a word, in any of the twenty languages, on the main, full-screen and stage screens", async () => {
  const found: unknown[] = [];
  for (const { code } of LANGUAGES) {
    for (const [size, textSize] of [[NARROW, LARGEST], [NARROW, 100]] as const) {
      const page = await openFrame(session, { ...size, textSize, lang: code });
      for (const view of LAYOUTS) {
        await page.evaluate(() => window.app.setView("pendulum"));
        await page.evaluate((view) => window.app.setView(view), view);
        await page.waitForFunction((view) => window.app.screen.view === view, view);
        const words = await brokenWords(page, code);
        if (words.length > 0) found.push({ code, textSize, view, words });
      }
      await page.close();
    }
  }
  expect(found).toEqual([]);
}, 300_000);
