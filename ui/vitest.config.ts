import { defineConfig } from "vitest/config";

// Unit tests run in Node: everything under tests/ is pure logic without a DOM.
export const unitConfig = defineConfig({
  test: {
    include: ["tests/**/*.test.ts"],
    environment: "node",
    testTimeout: 120_000,
  },
});

// Vitest reads the config from the module's default export.
export default unitConfig;
