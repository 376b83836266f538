// The application frame and the metronome layouts in real Chromium, through the web audio host.
import type { Page } from "playwright-core";
import { expect, test } from "vitest";
import { fileSession } from "./session";
import { bpm, LAYOUTS, openFrame, showLayout } from "./frameSession";

const session = fileSession("sources");

async function box(page: Page, selector: string) {
  const found = await page.locator(selector).boundingBox();
  if (!found) throw new Error(`${selector} not shown`);
  return found;
}

test("dragging the weight: 2 px does nothing, 3 px moves the tempo, a long drag is one undo step", async () => {
  const page = await openFrame(session);
  const { x, y, width, height } = await box(page, ".metronome");
  const startX = x + width / 2;
  const startY = y + height * 0.35;
  await page.mouse.move(startX, startY);
  await page.mouse.down();
  await page.mouse.move(startX, startY + 2);
  expect(await bpm(page)).toBe(120);
  await page.mouse.move(startX, startY + 3);
  const afterThree = await bpm(page);
  expect(afterThree).toBeGreaterThan(120);
  expect(Number.isInteger(afterThree)).toBe(true);
  for (let dy = 10; dy <= 120; dy += 10) await page.mouse.move(startX, startY + dy);
  await page.mouse.up();
  const dragged = await bpm(page);
  expect(dragged).toBeGreaterThan(afterThree);
  expect(await page.evaluate(() => window.app.canUndo)).toBe(true);
  await page.evaluate(() => window.app.undo());
  expect(await bpm(page)).toBe(120);
  expect(await page.evaluate(() => window.app.canUndo)).toBe(false);
  // Upward drags slow down, and the stored pattern follows every change.
  await page.mouse.move(startX, startY);
  await page.mouse.down();
  await page.mouse.move(startX, startY - 40, { steps: 4 });
  await page.mouse.up();
  expect(await bpm(page)).toBeLessThan(120);
  expect(await page.evaluate(() => JSON.parse(localStorage.getItem("veltano.pattern") ?? "{}").bpm)).toBe(await bpm(page));
  await page.close();
});

test("the pendulum is a BPM slider for the keys; locked in full screen it does not move", async () => {
  const page = await openFrame(session);
  await page.focus(".metronome");
  const keys: [string, number][] = [
    ["ArrowUp", 121],
    ["ArrowRight", 122],
    ["ArrowDown", 121],
    ["ArrowLeft", 120],
    ["PageUp", 130],
    ["PageDown", 120],
    ["End", 400],
    ["Home", 10],
  ];
  for (const [key, expected] of keys) {
    await page.keyboard.press(key);
    expect([key, await bpm(page)]).toEqual([key, expected]);
  }
  expect(await page.getAttribute(".metronome", "aria-valuenow")).toBe("10");
  await showLayout(page, "recital");
  await page.focus(".metronome");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("End");
  expect(await bpm(page)).toBe(10);
  await page.close();
});

test("the dial: its top gives 108, a press at 160° does nothing, arrows step by one", async () => {
  const page = await openFrame(session);
  await showLayout(page, "digital");
  const { x, y, width, height } = await box(page, ".dial");
  const centre = { x: x + width / 2, y: y + height / 2 };
  const radius = width * 0.4;
  await page.mouse.click(centre.x, centre.y - radius);
  expect(await bpm(page)).toBe(108);
  const at160 = (160 * Math.PI) / 180;
  await page.mouse.click(centre.x + radius * Math.sin(at160), centre.y - radius * Math.cos(at160));
  expect(await bpm(page)).toBe(108);
  // Every change of a dial drag is its own undo step.
  await page.mouse.move(centre.x - radius, centre.y);
  await page.mouse.down();
  await page.mouse.move(centre.x - radius * 0.7, centre.y - radius * 0.7, { steps: 3 });
  await page.mouse.up();
  const steps = await page.evaluate(() => window.app.pattern.bpm);
  expect(steps).toBeLessThan(108);
  await page.focus(".dial");
  await page.keyboard.press("ArrowUp");
  expect(await bpm(page)).toBe(steps + 1);
  await page.keyboard.press("ArrowLeft");
  expect(await bpm(page)).toBe(steps);
  await page.close();
});

test("lamps cycle the first track's levels; with a map a lamp opens the editor and changes nothing", async () => {
  const page = await openFrame(session);
  await expect.poll(() => page.locator(".lamp").count()).toBe(4);
  await page.click(".lamp >> nth=1");
  expect(await page.evaluate(() => window.app.pattern.tracks[0]?.steps)).toEqual([2, 2, 1, 1]);
  await page.evaluate(() => window.app.patch({ groups: [9], tracks: [{ steps: [2, 1, 1, 1, 1, 1, 1, 1, 1], sound: 0, gain: 1 }] }));
  expect(await page.getAttribute(".lamps", "class")).toContain("compact");
  await page.evaluate(() => window.app.patch({ groups: [4], tracks: [{ steps: [2, 1, 1, 1], sound: 0, gain: 1 }], map: [[0, 90, 3, 4], [4, 120, 4, 4]] }));
  const before = await page.evaluate(() => JSON.stringify(window.app.pattern));
  await expect.poll(() => page.locator(".lamp").count()).toBe(3);
  await page.click(".lamp >> nth=0");
  expect(await page.evaluate(() => window.app.screen.dialog)).toBe("editor");
  await expect.poll(() => page.locator("#dialog-title").textContent()).toBe("Rhythm editor");
  expect(await page.evaluate(() => JSON.stringify(window.app.pattern))).toBe(before);
  await page.close();
});

test("tempo steps and the number field: 400 + 1 stays 400, 10.5 − 1 gives 10, leaving a field rounds", async () => {
  const page = await openFrame(session);
  const field = page.locator("input[aria-label='BPM']");
  await field.fill("400");
  await field.press("Enter");
  expect(await bpm(page)).toBe(400);
  const undoDepth = await page.evaluate(() => window.app.canUndo);
  await page.click("button[aria-label='+1 BPM']");
  expect(await bpm(page)).toBe(400);
  await field.fill("10.5");
  await field.press("Enter");
  expect(await bpm(page)).toBe(10.5);
  await page.click("button[aria-label='−1 BPM']");
  expect(await bpm(page)).toBe(10);
  // Free typing applies nothing until the field is left; then the value is rounded and clamped.
  await field.fill("87.46");
  expect(await bpm(page)).toBe(10);
  await page.click(".sound-label");
  expect(await bpm(page)).toBe(87.5);
  expect(await field.inputValue()).toBe("87.5");
  await field.fill("1200");
  await field.press("Enter");
  expect(await bpm(page)).toBe(400);
  await field.fill("abc");
  await field.press("Enter");
  expect([await bpm(page), await field.inputValue()]).toEqual([400, "400"]);
  expect(undoDepth).toBe(true);
  await page.close();
});

/** Resolves once the page has drawn `count` more frames, so that whatever an event queued is done. */
async function animationFrames(page: Page, count: number) {
  await page.evaluate(async (count) => {
    for (let i = 0; i < count; i++) await new Promise(requestAnimationFrame);
  }, count);
}

async function touch(page: Page, type: "pointerdown" | "pointermove" | "pointerup", x: number, y: number) {
  await page.evaluate(
    ({ type, x, y }) => {
      const button = document.querySelector(".start-stop") as HTMLElement;
      button.dispatchEvent(new PointerEvent(type, { bubbles: true, pointerId: 7, pointerType: "touch", clientX: x, clientY: y, isPrimary: true, button: 0 }));
    },
    { type, x, y },
  );
}

test("start/stop by touch: a slide off does nothing; a release over it starts and the synthesised click is swallowed", async () => {
  const page = await openFrame(session);
  const { x, y, width, height } = await box(page, ".start-stop");
  const inside = { x: x + width / 2, y: y + height / 2 };
  await touch(page, "pointerdown", inside.x, inside.y);
  await touch(page, "pointermove", inside.x + width * 2, inside.y);
  await touch(page, "pointerup", inside.x + width * 2, inside.y);
  await animationFrames(page, 2);
  expect(await page.evaluate(() => [window.app.screen.run, window.app.screen.starting])).toEqual([false, false]);

  await touch(page, "pointerdown", inside.x, inside.y);
  await touch(page, "pointerup", inside.x, inside.y);
  await page.evaluate(({ x, y }) => {
    document.querySelector(".start-stop")?.dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 1, clientX: x + 3, clientY: y + 2 }));
  }, inside);
  await page.waitForFunction(() => window.app.screen.run, undefined, { timeout: 10_000 });
  // A click that was not swallowed would be handled by now and stop the run again.
  await animationFrames(page, 2);
  expect(await page.evaluate(() => window.app.screen.run)).toBe(true);
  // A mouse click acts on click; keyboard activation always acts.
  await page.click(".start-stop");
  expect(await page.evaluate(() => window.app.screen.run)).toBe(false);
  await page.focus(".start-stop");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.app.screen.run, undefined, { timeout: 10_000 });
  await page.keyboard.press("Enter");
  expect(await page.evaluate(() => window.app.screen.run)).toBe(false);
  await page.close();
});

test("start and stop from every layout bring beats from a running audio context through the web host", async () => {
  const page = await openFrame(session);
  for (const view of LAYOUTS) {
    await page.evaluate(() => window.app.setView("pendulum"));
    await showLayout(page, view);
    await page.evaluate(() => (window.screenBeats = []));
    await page.click(".start-stop");
    await expect.poll(() => page.evaluate(() => window.screenBeats.length), { timeout: 10_000 }).toBeGreaterThanOrEqual(3);
    const { beats, now, native } = await page.evaluate(() => ({ beats: window.screenBeats, now: window.app.studio.now(), native: window.app.studio.native }));
    expect(native).toBe(null);
    expect(beats.slice(0, 3).map((beat) => [beat.index, beat.bar, beat.beat, beat.bpm])).toEqual([
      [0, 0, 0, 120],
      [1, 0, 1, 120],
      [2, 0, 2, 120],
    ]);
    expect(beats[1]!.at - beats[0]!.at).toBeCloseTo(0.5, 6);
    expect(now).toBeGreaterThan(beats[0]!.at);
    expect(await page.locator(".start-stop").textContent()).toContain("Stop");
    await page.click(".start-stop");
    expect(await page.evaluate(() => [window.app.screen.run, window.app.screen.beat])).toEqual([false, null]);
  }
  await page.close();
});

test("the rod swings with the beats, rests at 16° when stopped, and stays there for reduced motion", async () => {
  const page = await openFrame(session);
  const angle = () =>
    page.evaluate(() => {
      const matrix = new DOMMatrix(getComputedStyle(document.querySelector(".metronome-rod")!).transform);
      return Math.round((Math.atan2(matrix.b, matrix.a) * 180) / Math.PI);
    });
  expect(await angle()).toBe(16);
  await page.click(".start-stop");
  await page.waitForFunction(() => window.screenBeats.length >= 2, undefined, { timeout: 10_000 });
  // The rod's angle over 36 animation frames, a little over one beat at 60 frames a second.
  const seen = new Set(
    await page.evaluate(
      () =>
        new Promise<number[]>((resolve) => {
          const angles: number[] = [];
          const sample = () => {
            const matrix = new DOMMatrix(getComputedStyle(document.querySelector(".metronome-rod")!).transform);
            angles.push(Math.round((Math.atan2(matrix.b, matrix.a) * 180) / Math.PI));
            if (angles.length < 36) requestAnimationFrame(sample);
            else resolve(angles);
          };
          requestAnimationFrame(sample);
        }),
    ),
  );
  // 120 BPM: amplitude 22°, from end to end every beat.
  expect(Math.max(...seen) - Math.min(...seen)).toBeGreaterThan(20);
  expect(Math.max(...[...seen].map(Math.abs))).toBeLessThanOrEqual(22);
  await page.click(".start-stop");
  // The swing in flight may finish its frame before the rod is put to rest.
  await expect.poll(angle, { timeout: 2000 }).toBe(16);
  await page.emulateMedia({ reducedMotion: "reduce" });
  await page.click(".start-stop");
  await page.waitForFunction(() => window.screenBeats.length >= 6, undefined, { timeout: 10_000 });
  expect(await angle()).toBe(16);
  await page.click(".start-stop");
  await page.close();
});

test("window keys: Space, arrows, t, Enter, Escape, and auto-repeat or modifiers are ignored", async () => {
  const page = await openFrame(session);
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowLeft");
  expect(await bpm(page)).toBe(121);
  const repeat = async (key: string, init: { repeat?: boolean; ctrlKey?: boolean }) => {
    await page.evaluate(([key, repeat, ctrlKey]) => {
      window.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, repeat, ctrlKey }));
    }, [key, init.repeat ?? false, init.ctrlKey ?? false] as const);
  };
  await repeat("ArrowRight", { repeat: true });
  await repeat("ArrowRight", { ctrlKey: true });
  await repeat(" ", { repeat: true });
  expect([await bpm(page), await page.evaluate(() => window.app.screen.starting || window.app.screen.run)]).toEqual([121, false]);

  // The page's own times of the two taps: the tempo follows the gap it saw, however long the press took.
  await page.evaluate(() => {
    const taps: number[] = ((window as unknown as { taps: number[] }).taps = []);
    window.addEventListener("keydown", (event) => event.key === "t" && taps.push(performance.now() / 1000), { capture: true });
  });
  const taps = () => page.evaluate(() => (window as unknown as { taps: number[] }).taps);
  await page.keyboard.press("t");
  await expect.poll(() => page.locator(".toast").textContent()).toBe("Tap tempo × 2");
  await page.waitForFunction(() => performance.now() / 1000 - (window as unknown as { taps: number[] }).taps[0]! >= 0.5);
  await page.keyboard.press("t");
  const tapped = await bpm(page);
  const [first, second] = await taps();
  expect(Math.abs(tapped - 60 / (second! - first!))).toBeLessThanOrEqual(0.15);
  expect(tapped).toBeLessThanOrEqual(120);

  const beatsBefore = await page.evaluate(() => window.screenBeats.length);
  await page.keyboard.press(" ");
  await page.waitForFunction(() => window.app.screen.run, undefined, { timeout: 10_000 });
  // Taps before a run's first beat are held for it; after it they are graded at once.
  await page.waitForFunction((before) => window.screenBeats.length > before, beatsBefore, { timeout: 10_000 });
  await page.keyboard.press("Enter");
  expect(await page.evaluate(() => window.app.session.practice?.tracker.heard)).toBe(1);
  await page.keyboard.press(" ");
  expect(await page.evaluate(() => window.app.screen.run)).toBe(false);
  // F, M and L belong to the desktop shell.
  await page.keyboard.press("f");
  await page.keyboard.press("m");
  expect(await page.evaluate(() => [window.app.screen.view, window.app.screen.mini])).toEqual(["pendulum", false]);

  await showLayout(page, "digital");
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("Escape");
  expect(await page.evaluate(() => window.app.screen.view)).toBe("pendulum");
  await page.close();
});

test("Escape in full screen and in the stage; the tempo lock holds the keys there", async () => {
  const page = await openFrame(session);
  await showLayout(page, "recital");
  expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Exit full screen");
  await page.keyboard.press("ArrowRight");
  expect(await bpm(page)).toBe(120);
  await page.click("button[aria-label='Unlock tempo']");
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.keyboard.press("ArrowRight");
  expect(await bpm(page)).toBe(121);
  await page.keyboard.press("Escape");
  expect(await page.evaluate(() => window.app.screen.view)).toBe("pendulum");
  expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Full-screen metronome");

  await showLayout(page, "stage");
  expect(await page.evaluate(() => window.app.screen.locked)).toBe(true);
  await page.keyboard.press("ArrowRight");
  expect(await bpm(page)).toBe(121);
  await page.click(".start-stop");
  await page.waitForFunction(() => window.app.screen.run, undefined, { timeout: 10_000 });
  await page.evaluate(() => window.app.modal("rhythm"));
  // With a dialog open and running: the dialog closes and the run stops; the stage stays.
  await page.keyboard.press("Escape");
  expect(await page.evaluate(() => [window.app.screen.dialog, window.app.screen.run, window.app.screen.view])).toEqual([null, false, "stage"]);
  await page.click(".start-stop");
  await page.waitForFunction(() => window.app.screen.run, undefined, { timeout: 10_000 });
  await page.keyboard.press("Escape");
  expect(await page.evaluate(() => [window.app.screen.run, window.app.screen.view])).toEqual([false, "stage"]);
  await page.keyboard.press("Escape");
  expect(await page.evaluate(() => window.app.screen.view)).toBe("pendulum");
  await page.close();
});

test("dialogs: backdrop and Escape close, focus returns, a notice shows inside as an alert; guard reports failures", async () => {
  const page = await openFrame(session);
  const warnings: string[] = [];
  page.on("console", (message) => message.type() === "warning" && warnings.push(message.text()));
  await page.click(".sound-name");
  await expect.poll(() => page.locator("#dialog-title").textContent()).toBe("Rhythm");
  expect(await page.locator("[role=dialog][aria-modal=true]").count()).toBe(1);
  await page.evaluate(() => window.app.guard(() => Promise.reject(new RangeError("score size"))));
  expect(await page.locator(".dialog [role=alert]").textContent()).toBe("Could not complete that action. Check the file or permission.");
  expect(await page.locator(".toast").count()).toBe(0);
  expect(warnings.some((text) => text.includes("RangeError") && text.includes("score size"))).toBe(true);
  await page.mouse.click(5, 5);
  expect(await page.evaluate(() => window.app.screen.dialog)).toBe(null);
  expect(await page.evaluate(() => document.activeElement?.className)).toBe("sound-name");
  await page.click("button[aria-label='Settings']");
  await page.keyboard.press("Escape");
  expect(await page.evaluate(() => [window.app.screen.dialog, document.activeElement?.getAttribute("aria-label")])).toEqual([null, "Settings"]);
  // The notice outlives the dialog as a toast until its time is up.
  await expect.poll(() => page.locator(".toast").textContent()).toBe("Could not complete that action. Check the file or permission.");
  await expect.poll(() => page.locator(".toast").count(), { timeout: 5000 }).toBe(0);
  await page.close();
});

test("hiding the page stops playback", async () => {
  const page = await openFrame(session);
  await page.click(".start-stop");
  await page.waitForFunction(() => window.app.screen.run, undefined, { timeout: 10_000 });
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  expect(await page.evaluate(() => [window.app.screen.run, window.app.studio.run])).toEqual([false, 0]);
  await page.close();
});

test("the document follows the settings and the screen's busy flag", async () => {
  const page = await openFrame(session, { theme: "Night" });
  const state = () =>
    page.evaluate(() => ({
      lang: document.documentElement.lang,
      theme: document.documentElement.dataset["theme"],
      size: document.documentElement.style.fontSize,
      colour: document.querySelector<HTMLMetaElement>("meta[name=theme-color]")?.content,
      title: document.title,
      busy: globalThis.veltanoBusy,
    }));
  expect(await state()).toEqual({ lang: "en", theme: "Night", size: "100%", colour: "#211b18", title: "Veltano · Metronome", busy: false });
  await page.evaluate(() => window.app.setSettings({ lang: "de", textSize: 130 }));
  await expect.poll(async () => (await state()).title).toBe("Veltano · Metronom");
  expect((await state()).size).toBe("130%");
  await page.evaluate(() => window.app.setView("stage"));
  await expect.poll(async () => (await state()).busy).toBe(true);
  await page.close();
});
