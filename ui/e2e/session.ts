// The browser tests' one session setup: a headless Debian Chromium on a fresh profile, against the
// built interface (dist/, as the desktop shell ships it) or its sources through the Vite dev server
// (with its /core.wasm and /worklet.js, so pages under e2e/pages can import modules directly).
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import type { Server } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium, type BrowserContext } from "playwright-core";
import { createServer, preview } from "vite";
import { afterAll, beforeAll } from "vitest";

// Debian's Chromium from PATH (or CHROMIUM); a browser download is never used.
export function chromiumPath(): string {
  const fromEnv = process.env["CHROMIUM"];
  if (fromEnv) return fromEnv;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("chromium not found on PATH (scripts/setup installs it)");
  }
}

export interface BrowserSession {
  readonly context: BrowserContext;
  readonly baseUrl: string;
  close(): Promise<void>;
}

/** What the session's server serves: the built dist/, or the sources. */
export type Served = "built" | "sources";

/** What a session's browser runs with beside its defaults. */
export interface SessionOptions {
  /** More Chromium switches (a fake capture device, say). */
  readonly args?: readonly string[];
  /** Variables laid over the test's environment, as a fontconfig file that hides the system's fonts. */
  readonly env?: Readonly<Record<string, string>>;
}

// Without a runtime folder PulseAudio's client library makes one in /tmp, which outlives the
// browser: the profile holds it instead.
function pulseRuntime(profile: string): Record<string, string> {
  return process.env["PULSE_RUNTIME_PATH"] || process.env["XDG_RUNTIME_DIR"] ? {} : { PULSE_RUNTIME_PATH: join(profile, "pulse") };
}

/** A headless Chromium on a fresh profile, for pages some other server serves; `close` also removes the profile. */
export async function launchChromium(options: SessionOptions): Promise<{ context: BrowserContext; close(): Promise<void> }> {
  const profile = mkdtempSync(join(tmpdir(), "veltano-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    ...(options.args ?? []),
  ];
  // The sandbox cannot start as root; users never run as root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    chromiumSandbox: process.getuid?.() !== 0,
    env: { ...process.env, ...pulseRuntime(profile), ...options.env },
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Each worker's dev servers keep their optimised dependencies apart: a server starting in another
// worker would otherwise replace the folder this one serves them from. VELTANO_E2E_GROUP names a
// run of the browser tests beside another (whose workers have the same numbers).
function devCacheDir(): string {
  const group = process.env["VELTANO_E2E_GROUP"] ?? "all";
  return join(process.cwd(), "node_modules", ".vite", `e2e-${group}-${process.env["VITEST_POOL_ID"] ?? "0"}`);
}

/** A server on the loopback: its address once listening, and how to stop it. */
async function serve(served: Served): Promise<{ address: ReturnType<Server["address"]>; close(): Promise<void> }> {
  if (served === "built") {
    const server = await preview({
      configFile: false,
      root: process.cwd(),
      logLevel: "silent",
      preview: { host: "127.0.0.1", port: 0, strictPort: false },
    });
    const http = server.httpServer;
    return { address: http.address(), close: () => new Promise<void>((resolve) => http.close(() => resolve())) };
  }
  const server = await createServer({
    root: process.cwd(),
    cacheDir: devCacheDir(),
    logLevel: "silent",
    server: { host: "127.0.0.1", port: 0, strictPort: false, hmr: false, watch: null },
  });
  await server.listen();
  if (!server.httpServer) throw new Error("the dev server did not start");
  return { address: server.httpServer.address(), close: () => server.close() };
}

/** A Chromium session on a new server of `served`; `close` stops both. */
export async function openSession(served: Served, options: SessionOptions = {}): Promise<BrowserSession> {
  const server = await serve(served);
  const address = server.address;
  if (!address || typeof address === "string") throw new Error("the test server has no port");
  const browser = await launchChromium(options);
  return {
    context: browser.context,
    baseUrl: `http://127.0.0.1:${address.port}/`,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}

/** What a test reaches of its file's session. */
export type TestSession = Pick<BrowserSession, "context" | "baseUrl">;

/**
 * The session of one test file: opened before its tests, closed after them. Call it at the top of
 * the file; its fields can be read once the tests (or later `beforeAll` hooks) run.
 */
export function fileSession(served: Served, options: SessionOptions = {}): TestSession {
  let open: BrowserSession | null = null;
  const current = (): BrowserSession => {
    if (!open) throw new Error("the browser session is not open yet");
    return open;
  };
  beforeAll(async () => {
    open = await openSession(served, options);
  });
  afterAll(async () => {
    await open?.close();
    open = null;
  });
  return {
    get context() {
      return current().context;
    },
    get baseUrl() {
      return current().baseUrl;
    },
  };
}
