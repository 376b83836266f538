import { tmpdir } from "node:os";
import { join } from "node:path";
import { mergeConfig } from "vite";
import { harnessConfig } from "./harness.config.ts";

// The setlist program harness as one classic script, for the desktop application's tests.
export const programHarnessConfig = mergeConfig(harnessConfig, {
  build: {
    outDir: process.env["HARNESS_OUT"] ?? join(tmpdir(), "veltano-program-harness"),
    lib: {
      entry: new URL("../pages/programHarness.ts", import.meta.url).pathname,
      name: "veltanoProgramHarness",
      fileName: () => "program-harness.js",
    },
  },
});

// Vite reads the config from the module's default export.
export default programHarnessConfig;
