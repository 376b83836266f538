import { createServer, type ViteDevServer } from "vite";

// The dev server compiles source modules on request, so a page can import them one by one.
export async function openDevServer(): Promise<{ server: ViteDevServer; url: string }> {
  const server = await createServer({ logLevel: "silent", server: { host: "127.0.0.1", port: 0, strictPort: false } });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === "string") throw new Error("dev server has no port");
  return { server, url: `http://127.0.0.1:${address.port}/` };
}
