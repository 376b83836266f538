// Each test of the application's file actions starts with empty databases; the warnings the
// refusals print are kept out of the output.
import { afterEach, beforeEach, vi } from "vitest";

export function deleteDatabase(name: string): Promise<void> {
  return new Promise((resolve) => {
    const request = indexedDB.deleteDatabase(name);
    request.onsuccess = request.onerror = () => resolve();
  });
}

export function startWithEmptyStores(): void {
  beforeEach(async () => {
    await deleteDatabase("veltano.practice");
    await deleteDatabase("veltano.scores");
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());
}
