import { tmpdir } from "node:os";
import { join } from "node:path";
import { mergeConfig } from "vite";
import { harnessConfig } from "./harness.config.ts";

// The microphone harness (the application without its screens) as one classic script, for the
// desktop application's tests.
export const microphoneHarnessConfig = mergeConfig(harnessConfig, {
  // The application's modules resolve files beside themselves; as a classic script in the page they
  // resolve against the page.
  define: { "import.meta.url": "document.baseURI" },
  build: {
    outDir: process.env["HARNESS_OUT"] ?? join(tmpdir(), "veltano-microphone-harness"),
    lib: {
      entry: new URL("../pages/microphoneHarness.ts", import.meta.url).pathname,
      name: "veltanoMicrophoneHarness",
      fileName: () => "microphone-harness.js",
    },
  },
});

// Vite reads the config from the module's default export.
export default microphoneHarnessConfig;
