import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { defineConfig, type Plugin } from "vite";
import { preact } from "@preact/preset-vite";
import { coreWasmPath } from "./coreWasm.ts";
import { FIRST_SCREEN_FACES } from "./src/screens/firstScreenFaces";
import { textTablesCheck } from "./src/texts/vite-check";

const workletSource = fileURLToPath(new URL("./src/audio/processor/worklet.ts", import.meta.url));

// The engine module and the audio-thread script live at the root as /core.wasm and /worklet.js,
// in the dev server and in the build alike; the build fails when CMake has not made core.wasm.
function audioAssets(): Plugin[] {
  const serve: Plugin = {
    name: "veltano-audio-assets-serve",
    apply: "serve",
    configureServer(server) {
      server.middlewares.use("/core.wasm", (_request, response) => {
        response.setHeader("Content-Type", "application/wasm");
        response.end(readFileSync(coreWasmPath()));
      });
      server.middlewares.use("/worklet.js", (_request, response, next) => {
        server
          .transformRequest("/src/audio/processor/worklet.ts")
          .then((result) => {
            response.setHeader("Content-Type", "text/javascript");
            response.end(result?.code ?? "");
          })
          .catch(next);
      });
    },
  };
  const build: Plugin = {
    name: "veltano-audio-assets-build",
    apply: "build",
    buildStart() {
      this.emitFile({ type: "asset", fileName: "core.wasm", source: readFileSync(coreWasmPath()) });
      this.emitFile({ type: "chunk", id: workletSource, fileName: "worklet.js" });
    },
  };
  return [serve, build];
}

// The first screen's faces start loading with the page instead of after its script has run.
function firstScreenFacePreloads(): Plugin {
  return {
    name: "veltano-first-screen-faces",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler(_html, context) {
        const files = Object.keys(context.bundle ?? {});
        return FIRST_SCREEN_FACES.map(({ file }) => {
          const built = files.find((name) => name.startsWith(`assets/${file}-`) && name.endsWith(".woff2"));
          if (!built) throw new Error(`the first screen's face ${file} is not in the build`);
          return { tag: "link", attrs: { rel: "preload", as: "font", type: "font/woff2", crossorigin: "", href: `./${built}` }, injectTo: "head" };
        });
      },
    },
  };
}

// Chromium and WebKitGTK read WOFF2, so the WOFF copies the font packages list after it would never
// load and only grow the executable.
const woff2Only = {
  postcssPlugin: "veltano-woff2-only",
  Declaration: {
    src(declaration: { value: string }) {
      declaration.value = declaration.value.replace(/,\s*url\([^)]*\)\s*format\(["']woff["']\)/g, "");
    },
  },
};

// The page's security policy loads fonts from its own origin only, so a small face inlined as a
// data: URL would be refused and its characters (♭ and ♯ among them) drawn in another face.
function keepFontsAsFiles(file: string): boolean | undefined {
  return /\.(woff2?|ttf|otf)$/i.test(file) ? false : undefined;
}

// Relative asset paths: the desktop host serves the build from its own scheme, not a web root.
export const viteConfig = defineConfig({
  base: "./",
  plugins: [preact(), textTablesCheck(), ...audioAssets(), firstScreenFacePreloads()],
  css: { postcss: { plugins: [woff2Only] } },
  build: { outDir: "dist", emptyOutDir: true, target: "es2022", assetsInlineLimit: keepFontsAsFiles },
});

// Vite reads the config from the module's default export.
export default viteConfig;
