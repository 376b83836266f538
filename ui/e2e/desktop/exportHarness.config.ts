import { tmpdir } from "node:os";
import { join } from "node:path";
import { mergeConfig } from "vite";
import { harnessConfig } from "./harness.config.ts";

// The document export harness as one classic script, for the desktop application's tests.
export const exportHarnessConfig = mergeConfig(harnessConfig, {
  build: {
    outDir: process.env["HARNESS_OUT"] ?? join(tmpdir(), "veltano-export-harness"),
    lib: {
      entry: new URL("../pages/exportHarness.ts", import.meta.url).pathname,
      name: "veltanoExportHarness",
      fileName: () => "export-harness.js",
    },
  },
});

// Vite reads the config from the module's default export.
export default exportHarnessConfig;
