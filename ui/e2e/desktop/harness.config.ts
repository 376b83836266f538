import { tmpdir } from "node:os";
import { join } from "node:path";
import { defineConfig } from "vite";

// Bundles the audio controller's page harness into one classic script, for the desktop
// application's end-to-end test to place in its page. Output folder: HARNESS_OUT (else a temporary one).
export const harnessConfig = defineConfig({
  logLevel: "warn",
  build: {
    outDir: process.env["HARNESS_OUT"] ?? join(tmpdir(), "veltano-studio-harness"),
    emptyOutDir: true,
    target: "es2022",
    lib: {
      entry: new URL("../pages/studioHarness.ts", import.meta.url).pathname,
      formats: ["iife"],
      name: "veltanoStudioHarness",
      fileName: () => "studio-harness.js",
    },
  },
});

// Vite reads the config from the module's default export.
export default harnessConfig;
