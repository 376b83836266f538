import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { availableParallelism, tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const run = promisify(execFile);

/** [kind, time s, bar, beat, span s, bpm]; kinds 1 step, 2 end, 5 song change. */
export type EngineEvent = readonly [number, number, number, number, number, number];

export interface Rendered {
  readonly events: readonly EngineEvent[];
  readonly dropped: number;
}

/** The native render tool: VELTANO_RENDER, else the release build beside the interface. */
export function rendererPath(): string {
  const path =
    process.env["VELTANO_RENDER"] ??
    fileURLToPath(new URL("../../../build/release/bin/veltano-render", import.meta.url));
  if (!existsSync(path)) {
    throw new Error(`veltano-render not found at ${path}: run scripts/build release or set VELTANO_RENDER`);
  }
  return path;
}

export class Renderer {
  private readonly waiting: (() => void)[] = [];
  private running = 0;

  private constructor(
    private readonly tool: string,
    private readonly directory: string,
    private readonly slots: number,
  ) {}

  static async open(): Promise<Renderer> {
    const tool = rendererPath();
    return new Renderer(tool, await mkdtemp(join(tmpdir(), "veltano-packets-")), availableParallelism());
  }

  async close(): Promise<void> {
    await rm(this.directory, { recursive: true, force: true });
  }

  /** Renders a packet for `seconds` and returns the events the engine reported. */
  async render(name: string, packet: readonly number[], seconds: number): Promise<Rendered> {
    return this.run(name, packet, seconds, false, async (base) => JSON.parse(await readFile(`${base}.events.json`, "utf8")) as Rendered);
  }

  /** The same, with the engine's float samples. */
  async renderSamples(name: string, packet: readonly number[], seconds: number): Promise<Rendered & { samples: Float32Array }> {
    return this.run(name, packet, seconds, true, async (base) => {
      const raw = await readFile(`${base}.f32`);
      const samples = new Float32Array(raw.buffer.slice(raw.byteOffset, raw.byteOffset + raw.byteLength));
      return { ...(JSON.parse(await readFile(`${base}.events.json`, "utf8")) as Rendered), samples };
    });
  }

  /** The same, as the tool's WAV file. */
  async renderWav(name: string, packet: readonly number[], seconds: number): Promise<Uint8Array> {
    return this.run(name, packet, seconds, false, async (base) => new Uint8Array(await readFile(`${base}.wav`)));
  }

  private async run<T>(name: string, packet: readonly number[], seconds: number, samples: boolean, read: (base: string) => Promise<T>): Promise<T> {
    await this.acquire();
    const base = join(this.directory, name.replace(/[^\w.-]/g, "_"));
    const outputs = samples ? ["json", "wav", "events.json", "f32"] : ["json", "wav", "events.json"];
    try {
      await writeFile(`${base}.json`, JSON.stringify(packet));
      const args = ["--packet", `${base}.json`, "--seconds", String(seconds), "--out", `${base}.wav`, "--events", `${base}.events.json`];
      await run(this.tool, samples ? [...args, "--samples", `${base}.f32`] : args).catch((error: unknown) => {
        const stderr = (error as { stderr?: string }).stderr ?? "";
        throw new Error(`veltano-render refused ${name}: ${stderr.trim() || String(error)}`);
      });
      return await read(base);
    } finally {
      await Promise.all(outputs.map((suffix) => rm(`${base}.${suffix}`, { force: true })));
      this.release();
    }
  }

  private async acquire(): Promise<void> {
    if (this.running < this.slots) {
      this.running += 1;
      return;
    }
    await new Promise<void>((resolve) => this.waiting.push(resolve));
  }

  private release(): void {
    const next = this.waiting.shift();
    if (next) next();
    else this.running -= 1;
  }
}
