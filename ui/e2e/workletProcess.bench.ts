// Prints the "veltano-clock" processor's cost per 128-frame quantum in Chromium: 60 s of each song
// rendered offline, less the same graph with the processor idle (no run), per quantum.
// Usage: npm run bench (needs core.wasm from the CMake build).
import { readFileSync } from "node:fs";
import type { Page } from "playwright-core";
import { beforeAll, test } from "vitest";
import type { ClockMessage } from "../src/audio/messages";
import { songsOf } from "../tests/audio/nodeCore";
import { fileSession } from "./session";
import type { ClockPlan } from "./pages/clockHarness";

const seconds = 60;
const quanta = (seconds * 48000) / 128;
const songs = ["default-pattern", "heavy-song", "densest-song"];

const session = fileSession("sources");
let page: Page;
const timings = new Map<string, number[]>();

function startOf(name: string): ClockMessage {
  const packet = JSON.parse(readFileSync(new URL(`../../core/songs/${name}.json`, import.meta.url), "utf8")) as number[];
  const [song] = songsOf(packet);
  return { ...song, level: undefined, run: 1, start: 0 } as ClockMessage;
}

async function time(name: string, start: ClockMessage, keep: boolean) {
  const plan: ClockPlan = { frames: seconds * 48000, gain: 1, start };
  const ms = await page.evaluate((p) => window.timeClock(p), plan);
  if (keep) timings.set(name, [...(timings.get(name) ?? []), ms]);
}

beforeAll(async () => {
  page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/clock.html`);
  await page.waitForFunction(() => "timeClock" in window);
});

test("worklet process per quantum", async () => {
  const runs = 5;
  for (let round = 0; round <= runs; round += 1) {
    // Round 0 warms up and is not counted.
    const keep = round > 0;
    await time("idle", { stop: true }, keep);
    for (const name of songs) await time(name, startOf(name), keep);
  }
  const best = (name: string) => Math.min(...(timings.get(name) ?? [Number.NaN]));
  const idle = best("idle");
  const lines = [
    `worklet process in Chromium, best of ${runs} offline renders of ${seconds} s (${quanta} quanta)`,
    `idle graph: ${((idle * 1000) / quanta).toFixed(2)} µs per quantum`,
    "song              µs per quantum   less idle graph   × real time",
  ];
  for (const name of songs) {
    const total = (best(name) * 1000) / quanta;
    const own = ((best(name) - idle) * 1000) / quanta;
    const realTime = ((128 / 48000) * 1e6) / total;
    lines.push(`${name.padEnd(18)}${total.toFixed(2).padStart(14)}${own.toFixed(2).padStart(18)}${realTime.toFixed(0).padStart(14)}`);
  }
  console.log(lines.join("\n"));
});
