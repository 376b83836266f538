// Prints the metronome screen's figures in Chromium, from the built interface (npm run bench after
// a build): the pendulum's main-thread work per animation frame while playing, the time from
// navigation to an interactive metronome tab, and the gzip size of the scripts the page loads first.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import type { CDPSession, Page } from "playwright-core";
import { test } from "vitest";
import { fileSession } from "./session";

const DIST = join(process.cwd(), "dist");
const LOADS = 15;
const SAMPLE_MS = 15000;

const session = fileSession("built");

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

interface TraceEvent {
  readonly name: string;
  readonly ph: string;
  readonly pid: number;
  readonly tid: number;
  readonly ts: number;
  readonly dur?: number;
  readonly args?: { name?: string };
}

// The main thread's busy time in each frame, from a trace taken while frames are requested: the
// durations of its tasks from one frame's start (BeginMainFrame) to the next one's.
async function tracedFrameWork(page: Page, cdp: CDPSession, ms: number): Promise<number[]> {
  const events: TraceEvent[] = [];
  cdp.on("Tracing.dataCollected", ({ value }) => events.push(...(value as unknown as TraceEvent[])));
  const complete = new Promise((resolve) => cdp.once("Tracing.tracingComplete", resolve));
  await cdp.send("Tracing.start", { traceConfig: { includedCategories: ["toplevel", "cc", "__metadata"] }, transferMode: "ReportEvents" });
  await frameWork(page, ms);
  await cdp.send("Tracing.end");
  await complete;
  const mains = events.filter((event) => event.name === "thread_name" && event.args?.name === "CrRendererMain");
  const onThread = (main: TraceEvent, name: string) =>
    events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === "X" && e.name === name).sort((a, b) => a.ts - b.ts);
  // The page's renderer is the one that produced the frames.
  const [starts] = mains.map((main) => onThread(main, "ProxyMain::BeginMainFrame")).sort((a, b) => b.length - a.length);
  if (!starts?.length) throw new Error("the trace holds no frames");
  const main = mains.find((thread) => thread.pid === starts[0]?.pid && thread.tid === starts[0]?.tid) as TraceEvent;
  // Tasks and frame starts both in time order: each task belongs to the last frame begun before it.
  const work = starts.slice(0, -1).map(() => 0);
  let frame = -1;
  for (const task of onThread(main, "ThreadControllerImpl::RunTask")) {
    while (frame + 1 < starts.length && (starts[frame + 1]?.ts ?? Infinity) <= task.ts) frame += 1;
    if (frame >= 0 && frame < work.length) work[frame] = (work[frame] ?? 0) + (task.dur ?? 0) / 1000;
  }
  return work;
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
  const idleWork = await tracedFrameWork(page, cdp, 3000);
  const idle = await frameWork(page, 3000);
  await page.click(".start-stop");
  await page.waitForFunction(() => document.querySelector(".start-stop")?.textContent?.includes("Stop"));
  await page.waitForTimeout(500);
  const work = await tracedFrameWork(page, cdp, SAMPLE_MS);
  const before = await metrics();
  const playing = await frameWork(page, SAMPLE_MS);
  const after = await metrics();
  const perFrame = (name: string) => (((after[name] ?? 0) - (before[name] ?? 0)) * 1000) / playing.length;
  await page.click(".start-stop");
  await page.close();

  const figures = (values: number[]) => `p95 ${percentile(values, 95).toFixed(2)} ms, median ${percentile(values, 50).toFixed(2)} ms`;
  const lines = [
    `pendulum, playing: main-thread work per animation frame ${figures(work)} over ${work.length} frames (stopped: ${figures(idleWork)}); target p95 under 2 ms`,
    `  frame start to rendering done, the work plus its waits: playing ${figures(playing)}, stopped ${figures(idle)}`,
    `  per frame on average while playing (Chromium's own counters): tasks ${perFrame("TaskDuration").toFixed(2)} ms, script ${perFrame("ScriptDuration").toFixed(2)} ms, style ${perFrame("RecalcStyleDuration").toFixed(2)} ms, layout ${perFrame("LayoutDuration").toFixed(2)} ms`,
    `navigation to interactive metronome tab (local server, ${LOADS} loads): median ${percentile(times, 50).toFixed(0)} ms, worst ${Math.max(...times).toFixed(0)} ms`,
    `initial scripts gzip: ${(initialBytes / 1024).toFixed(1)} KB (${initial.join(", ")})`,
  ];
  console.log(lines.join("\n"));
});
