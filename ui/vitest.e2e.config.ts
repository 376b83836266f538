import { availableParallelism } from "node:os";
import { BaseSequencer, type TestSpecification } from "vitest/node";
import { defineConfig } from "vitest/config";

// Files that play in real time for minutes: they start first, so the rest runs beside them
// instead of after them. (The test command runs them as a stage of their own: scripts/test.)
const REAL_TIME = ["e2e/practiceTab.test.ts"];

class RealTimeFirst extends BaseSequencer {
  override async sort(files: TestSpecification[]): Promise<TestSpecification[]> {
    const sorted = await super.sort(files);
    const long = (file: TestSpecification) => REAL_TIME.some((name) => file.moduleId.endsWith(`/${name}`));
    return [...sorted.filter(long), ...sorted.filter((file) => !long(file))];
  }
}

// Browser tests drive Debian's Chromium through playwright-core against the built dist/. Each file
// has its own browser, profile and server, so files run side by side, one worker per core up to four.
export const e2eConfig = defineConfig({
  // Durations of earlier runs apart from the Node tests', which may run at the same time.
  cacheDir: "node_modules/.vite-e2e",
  test: {
    include: ["e2e/**/*.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: true,
    maxWorkers: Math.min(4, availableParallelism()),
    sequence: { sequencer: RealTimeFirst },
  },
});

// Vitest reads the config from the module's default export.
export default e2eConfig;
