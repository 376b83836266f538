// Prints the web engine's render speed next to the native engine's for the same songs, as multiples
// of real time and as web/native ratios: the processor's song logic over core.wasm in 128-frame
// quanta (as the audio thread calls it), and the bare module in 2048-frame calls (the engine's own
// speed); the native stream renders 512-frame callbacks (core_bench). The web side runs bundled in
// a plain Node process.
// Usage: npm run bench (needs the release build: core_bench, core.wasm).
import { execFileSync } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { test } from "vitest";
import { coreWasmPath } from "../coreWasm";
import { rendererPath } from "./engine/renderer";

const songs = { default_pattern: "default-pattern", heavy_song: "heavy-song", densest_song: "densest-song" };
const songFile = (name: string) => fileURLToPath(new URL(`../../core/songs/${name}.json`, import.meta.url));

test("web engine speed against the native engine", async () => {
  const folder = await mkdtemp(join(tmpdir(), "veltano-speed-"));
  try {
    await build({
      configFile: false,
      logLevel: "warn",
      build: {
        outDir: folder,
        minify: false,
        lib: { entry: fileURLToPath(new URL("./audio/speedEntry.ts", import.meta.url)), formats: ["es"], fileName: () => "clock.mjs" },
      },
    });
    const runner = fileURLToPath(new URL("./audio/speedRunner.mjs", import.meta.url));
    const files = Object.values(songs).map(songFile);
    const web = JSON.parse(
      execFileSync(process.execPath, [runner, join(folder, "clock.mjs"), coreWasmPath(), ...files]).toString(),
    ) as Record<string, [number, number]>;
    const report = JSON.parse(
      execFileSync(join(dirname(rendererPath()), "core_bench"), ["--benchmark_format=json", "--benchmark_min_time=1"], {
        maxBuffer: 1 << 24,
      }).toString(),
    ) as { benchmarks: { name: string; x_realtime: number }[] };
    const native = new Map(report.benchmarks.map((b) => [b.name.split("/")[1], b.x_realtime]));
    const column = (value: number, width: number, digits = 0) => value.toFixed(digits).padStart(width);
    const lines = ["song              native ×rt   clock ×rt (128)   ratio   module ×rt (2048)   ratio"];
    for (const [key, name] of Object.entries(songs)) {
      const [clock, module] = web[songFile(name)] ?? [Number.NaN, Number.NaN];
      const nativeSpeed = native.get(key) ?? Number.NaN;
      lines.push(
        key.padEnd(18) + column(nativeSpeed, 10) + column(clock, 18) + column(clock / nativeSpeed, 8, 2) +
          column(module, 20) + column(module / nativeSpeed, 8, 2),
      );
    }
    console.log(lines.join("\n"));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
