// Prints the photo reader's figures (npm run bench:marking; needs build/release from
// scripts/build release): accuracy over 200 drawn pages with known markings, 100 clean and 100
// photographed, and the time to read a 1460 × 1150 page in core.wasm and natively.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { test } from "vitest";
import type { Scene } from "./pages/markingScenes";
import { seededRandom } from "../tests/seededRandom";
import { fileSession } from "./session";

const session = fileSession("sources");
const PAGES = 100;
const textFonts = ['500 FONT "EB Garamond"', "500 FONT Figtree", "bold FONT serif", "FONT sans-serif"];
const meters = [2, 3, 4, 5, 6, 7, 9, 12];
const denominators = [2, 4, 8];
const tempoKinds = ["note", "bpm", "plain", "none"] as const;

function pick<T>(next: () => number, list: readonly T[]): T {
  return list[Math.floor(next() * list.length)] as T;
}

interface Case {
  readonly scene: Scene;
  readonly bpm: number | null;
  readonly meter: string | null;
}

function cases(degraded: boolean, seed: number): Case[] {
  const next = seededRandom(seed);
  return Array.from({ length: PAGES }, (_, i) => {
    const kind = pick(next, tempoKinds);
    const value = 40 + Math.floor(next() * 200);
    const staff = next() > 0.15;
    const meter = { n: pick(next, meters), den: pick(next, denominators) };
    const scene: Scene = {
      width: 1460,
      height: 1150,
      staff,
      ...(kind === "none" ? {} : { tempo: { kind, value, font: pick(next, textFonts) } }),
      ...(staff ? { meter } : {}),
      ...(degraded
        ? {
            photo: {
              degrees: (next() - 0.5) * 5,
              shear: (next() - 0.5) * 0.06,
              blur: 0.5 + next(),
              contrast: 0.4 + 0.6 * next(),
              noise: 5 + 20 * next(),
              shade: 0.5 * next(),
              seed: i + 1,
            },
          }
        : {}),
    };
    return { scene, bpm: kind === "note" || kind === "bpm" ? value : null, meter: staff ? `${meter.n}/${meter.den}` : null };
  });
}

async function accuracy(page: Page, name: string, list: Case[]): Promise<void> {
  let tempi = 0;
  let meterRight = 0;
  let unprinted = 0;
  let invented = 0;
  let wrongTempo = 0;
  let failures = 0;
  const missed = new Map<string, number>();
  // Page index, what was printed and what was read, so a miss can be drawn again and traced.
  const missList: string[] = [];
  for (const [index, c] of list.entries()) {
    const outcome = await page.evaluate((s) => window.lens.read(s), c.scene);
    const reading = "reading" in outcome ? outcome.reading : { bpm: null, meter: null };
    if (!("reading" in outcome)) failures++;
    const meter = reading.meter ? `${reading.meter.n}/${reading.meter.den}` : null;
    if (reading.bpm === c.bpm) tempi++;
    else if (reading.bpm !== null) wrongTempo++;
    if (reading.bpm !== c.bpm && c.scene.tempo) {
      const key = `${c.scene.tempo.kind} in ${c.scene.tempo.font.replace("FONT ", "")}`;
      missed.set(key, (missed.get(key) ?? 0) + 1);
      missList.push(`#${index} ${key} ${c.bpm ?? "-"}→${reading.bpm ?? "-"}`);
    }
    if (meter === c.meter) meterRight++;
    if (c.bpm === null) {
      unprinted++;
      if (reading.bpm !== null) invented++;
    }
  }
  const share = (n: number) => `${((100 * n) / list.length).toFixed(1)} %`;
  console.log(
    `${name}: tempo right ${share(tempi)}, meter right ${share(meterRight)}, both ${list.length} pages; ` +
      `a tempo reported where none is printed: ${invented} of ${unprinted}; a wrong tempo reported: ${wrongTempo}; ` +
      `retry shown: ${failures}; tempo misses: ${JSON.stringify(Object.fromEntries(missed))}`,
  );
  console.log(`${name} tempo misses by page (printed→read): ${missList.join("; ") || "none"}`);
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;

test("photo reading: accuracy and speed", async () => {
  const page = await session.context.newPage();
  await page.goto(`${session.baseUrl}e2e/pages/lens.html`);
  await page.waitForFunction(() => "lens" in window);
  await accuracy(page, "clean", cases(false, 11));
  await accuracy(page, "photographed", cases(true, 12));

  const speedScene: Scene = { width: 1460, height: 1150, staff: true, tempo: { kind: "note", value: 96, font: textFonts[0] ?? "" }, meter: { n: 6, den: 8 } };
  const timed = await page.evaluate((s) => window.lens.time(s, 15), speedScene);
  console.log(`core.wasm, 1460 × 1150: median ${median(timed.ms).toFixed(1)} ms, slowest ${Math.max(...timed.ms).toFixed(1)} ms over ${timed.ms.length} readings (${JSON.stringify(timed.result)})`);

  const sample = await page.evaluate((s) => window.lens.sample(s), speedScene);
  const dir = mkdtempSync(join(tmpdir(), "veltano-marking-"));
  try {
    const file = join(dir, "page.bin");
    const floats = new Float32Array(sample.templates.length * 387);
    sample.templates.forEach((t, i) => {
      floats.set(t.bins, i * 387);
      floats[i * 387 + 384] = t.aspect;
      floats[i * 387 + 385] = t.char.charCodeAt(0);
      floats[i * 387 + 386] = t.music ? 1 : 0;
    });
    const head = Buffer.from(new Int32Array([sample.w, sample.h, sample.templates.length]).buffer);
    writeFileSync(file, Buffer.concat([head, Buffer.from(Uint8Array.from(sample.data)), Buffer.from(floats.buffer)]));
    const bench = join(process.cwd(), "../build/release/bin/marking_bench");
    console.log(execFileSync(bench, ["--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"], { env: { ...process.env, VELTANO_MARKING_SAMPLE: file }, encoding: "utf8" }));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await page.close();
});
