import { defineConfig } from "vitest/config";

// Browser tests drive Debian's Chromium through playwright-core against the built dist/.
export const e2eConfig = defineConfig({
  test: {
    include: ["e2e/**/*.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});

// Vitest reads the config from the module's default export.
export default e2eConfig;
