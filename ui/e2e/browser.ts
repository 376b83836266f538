import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import type { Server } from "node:net";
import { join } from "node:path";
import { chromium, type BrowserContext } from "playwright-core";
import { preview, type PreviewServer } from "vite";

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
  context: BrowserContext;
  baseUrl: string;
  close(): Promise<void>;
}

// A headless Chromium on a fresh profile; `close` also removes the profile.
export async function launchChromium(): Promise<{ context: BrowserContext; close(): Promise<void> }> {
  const profile = mkdtempSync(join(tmpdir(), "veltano-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ];
  // The sandbox cannot start as root; users never run as root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    chromiumSandbox: process.getuid?.() !== 0,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** A Chromium session on a server already listening on the loopback; `close` stops both. */
export async function sessionOn(address: ReturnType<Server["address"]>, closeServer: () => Promise<void>): Promise<BrowserSession> {
  if (!address || typeof address === "string") throw new Error("the test server has no port");
  const browser = await launchChromium();
  return {
    context: browser.context,
    baseUrl: `http://127.0.0.1:${address.port}/`,
    async close() {
      await browser.close();
      await closeServer();
    },
  };
}

// Serves dist/ (built by `npm run e2e`) on loopback and starts a headless Chromium on a fresh profile.
export async function openSession(): Promise<BrowserSession> {
  const server: PreviewServer = await preview({
    configFile: false,
    root: process.cwd(),
    logLevel: "silent",
    preview: { host: "127.0.0.1", port: 0, strictPort: false },
  });
  return sessionOn(server.httpServer.address(), () => new Promise<void>((resolve) => server.httpServer.close(() => resolve())));
}
