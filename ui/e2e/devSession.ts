import { createServer } from "vite";
import { sessionOn, type BrowserSession } from "./browser";

// The interface's sources through the Vite dev server (with its /core.wasm and /worklet.js), so
// pages under e2e/pages can import the audio modules directly.
export async function openDevSession(): Promise<BrowserSession> {
  const server = await createServer({
    root: process.cwd(),
    logLevel: "silent",
    server: { host: "127.0.0.1", port: 0, strictPort: false, hmr: false, watch: null },
  });
  await server.listen();
  if (!server.httpServer) throw new Error("the dev server did not start");
  return sessionOn(server.httpServer.address(), () => server.close());
}
