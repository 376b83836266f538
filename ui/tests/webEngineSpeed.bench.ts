// Prints the web engine's render speed next to the native engine's for the same songs, as multiples
// of real time and as web/native ratios: the processor's song logic over core.wasm in 128-frame
// quanta (as the audio thread calls it), and the bare module in 2048-frame calls (the engine's own
// speed); the native stream renders 512-frame callbacks (core_bench).
// Usage: npm run bench (needs the release build: core_bench, core.wasm).
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { performance } from "node:perf_hooks";
import { test } from "vitest";
import { ClockCore } from "../src/audio/clockCore";
import { synthesiseBank } from "../src/audio/core";
import { newCore, songsOf } from "./audio/nodeCore";
import { rendererPath } from "./engine/renderer";

const songs = { default_pattern: "default-pattern", heavy_song: "heavy-song", densest_song: "densest-song" };
const seconds = 60;
const rate = 48000;
const bank = synthesiseBank(newCore(), rate);

function realTime(render: (frames: number) => void): number {
  render(rate * 2);
  const began = performance.now();
  render(rate * seconds);
  return seconds / ((performance.now() - began) / 1000);
}

test("web engine speed against the native engine", () => {
  const report = JSON.parse(
    execFileSync(join(dirname(rendererPath()), "core_bench"), ["--benchmark_format=json", "--benchmark_min_time=1"], {
      maxBuffer: 1 << 24,
    }).toString(),
  ) as { benchmarks: { name: string; x_realtime: number }[] };
  const native = new Map(report.benchmarks.map((b) => [b.name.split("/")[1], b.x_realtime]));
  const lines = ["song              native ×rt   clock ×rt (128)   ratio   module ×rt (2048)   ratio"];
  for (const [key, file] of Object.entries(songs)) {
    const packet = JSON.parse(readFileSync(new URL(`../../core/songs/${file}.json`, import.meta.url), "utf8")) as number[];
    const song = songsOf(packet)[0];
    if (!song) throw new Error(`${file}: no song`);
    const clock = realTime((frames) => {
      const core = new ClockCore(newCore(), rate, bank, () => undefined);
      core.handle({ ...song, run: 1, start: 0 });
      const block = new Float32Array(128);
      for (let frame = 0; frame < frames; frame += 128) core.process(frame, block, undefined, undefined);
    });
    const module = realTime((frames) => {
      const core = newCore();
      new ClockCore(core, rate, bank, () => undefined).handle({ ...song, run: 1, start: 0 });
      for (let frame = 0; frame < frames; frame += 2048) core.render(2048);
    });
    const nativeSpeed = native.get(key) ?? Number.NaN;
    const column = (value: number, width: number, digits = 0) => value.toFixed(digits).padStart(width);
    lines.push(
      key.padEnd(18) + column(nativeSpeed, 10) + column(clock, 18) + column(clock / nativeSpeed, 8, 2) +
        column(module, 20) + column(module / nativeSpeed, 8, 2),
    );
  }
  console.log(lines.join("\n"));
});
