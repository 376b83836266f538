import { defineConfig } from "vitest/config";
import { e2eConfig } from "./vitest.e2e.config.ts";

// Benchmarks in Chromium print figures; they are not part of the test command. One file at a time,
// so no benchmark measures beside another.
export const benchConfig = defineConfig({
  test: {
    ...e2eConfig.test,
    include: ["e2e/**/*.bench.ts", "tests/**/*.bench.ts"],
    testTimeout: 600_000,
    fileParallelism: false,
  },
});

// Vitest reads the config from the module's default export.
export default benchConfig;
