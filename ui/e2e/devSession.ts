import { createServer } from "vite";
import { launchChromium, type BrowserSession } from "./browser";

// The interface's sources through the Vite dev server (with its /core.wasm and /worklet.js), so
// pages under e2e/pages can import the audio modules directly.
export async function openDevSession(): Promise<BrowserSession> {
  const server = await createServer({
    root: process.cwd(),
    logLevel: "silent",
    server: { host: "127.0.0.1", port: 0, strictPort: false, hmr: false, watch: null },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === "string") throw new Error("dev server has no port");
  const browser = await launchChromium();
  return {
    context: browser.context,
    baseUrl: `http://127.0.0.1:${address.port}/`,
    async close() {
      await browser.close();
      await server.close();
    },
  };
}
