// Prints the metronome screen's figures in Chromium, from the built interface (npm run bench after
// a build): the pendulum's main-thread work per animation frame while playing, the time from
// navigation to an interactive metronome tab, and the gzip size of the scripts the page loads first.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, test } from "vitest";
import { openSession, type BrowserSession } from "./browser";

const DIST = join(process.cwd(), "dist");
const LOADS = 15;
const SAMPLE_MS = 6000;

let session: BrowserSession;
beforeAll(async () => {
  session = await openSession();
});
afterAll(async () => {
  await session?.close();
});

const percentile = (values: number[], p: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] ?? Number.NaN;
};

// Each frame's work on the main thread: from the frame's start (the animation-frame time) to the
// first task after its rendering steps, which a message posted from the frame's callback reaches.
async function frameWork(page: Page, ms: number): Promise<number[]> {
  return page.evaluate((ms) => {
    return new Promise<number[]>((resolve) => {
      const work: number[] = [];
      const channel = new MessageChannel();
      let frameStart = 0;
      channel.port1.onmessage = () => work.push(performance.now() - frameStart);
      const end = performance.now() + ms;
      requestAnimationFrame(function frame(time) {
        frameStart = time;
        channel.port2.postMessage(0);
        if (performance.now() < end) requestAnimationFrame(frame);
        else setTimeout(() => resolve(work), 50);
      });
    });
  }, ms);
}

async function openApp(theme = "Ivory"): Promise<Page> {
  const page = await session.context.newPage();
  await page.setViewportSize({ width: 1160, height: 820 });
  await page.addInitScript((theme) => {
    localStorage.setItem("veltano.settings", JSON.stringify({ lang: "en", theme }));
    // The moment the start button can be pressed: rendered with its handler attached.
    new MutationObserver((_changes, observer) => {
      if (document.querySelector(".start-stop")) {
        (window as unknown as { interactiveAt: number }).interactiveAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { childList: true, subtree: true });
  }, theme);
  await page.goto(session.baseUrl);
  await page.waitForSelector(".start-stop");
  return page;
}

test("metronome screen figures", async () => {
  const initial = [...readFileSync(join(DIST, "index.html"), "utf8").matchAll(/(?:src|href)="\.\/(assets\/[^"]+\.js)"/g)].map((match) => match[1]!);
  const gzip = (file: string) => gzipSync(readFileSync(join(DIST, file)), { level: 9 }).length;
  const initialBytes = initial.reduce((sum, file) => sum + gzip(file), 0);

  const times: number[] = [];
  for (let i = 0; i < LOADS; i++) {
    const page = await openApp();
    times.push(await page.evaluate(() => (window as unknown as { interactiveAt: number }).interactiveAt));
    await page.close();
  }

  const page = await openApp();
  const cdp = await session.context.newCDPSession(page);
  await cdp.send("Performance.enable");
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const idleBefore = await metrics();
  const idle = await frameWork(page, 3000);
  const idleAfter = await metrics();
  const idleTasks = (((idleAfter["TaskDuration"] ?? 0) - (idleBefore["TaskDuration"] ?? 0)) * 1000) / idle.length;
  await page.click(".start-stop");
  await page.waitForFunction(() => document.querySelector(".start-stop")?.textContent?.includes("Stop"));
  await page.waitForTimeout(500);
  const before = await metrics();
  const playing = await frameWork(page, SAMPLE_MS);
  const after = await metrics();
  const perFrame = (name: string) => (((after[name] ?? 0) - (before[name] ?? 0)) * 1000) / playing.length;
  await page.click(".start-stop");
  await page.close();

  const lines = [
    `pendulum, playing: main-thread work per animation frame p95 ${percentile(playing, 95).toFixed(2)} ms, median ${percentile(playing, 50).toFixed(2)} ms over ${playing.length} frames (stopped: p95 ${percentile(idle, 95).toFixed(2)} ms, tasks ${idleTasks.toFixed(2)} ms per frame)`,
    `  of which, per frame on average (Chromium's own counters): tasks ${perFrame("TaskDuration").toFixed(2)} ms, script ${perFrame("ScriptDuration").toFixed(2)} ms, style ${perFrame("RecalcStyleDuration").toFixed(2)} ms, layout ${perFrame("LayoutDuration").toFixed(2)} ms`,
    `navigation to interactive metronome tab (local server, ${LOADS} loads): median ${percentile(times, 50).toFixed(0)} ms, worst ${Math.max(...times).toFixed(0)} ms`,
    `initial scripts gzip: ${(initialBytes / 1024).toFixed(1)} KB (${initial.join(", ")})`,
  ];
  console.log(lines.join("\n"));
});
