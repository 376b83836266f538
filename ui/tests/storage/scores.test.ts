import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";

type Scores = typeof import("../../src/storage/scores");
let scores: Scores;

// Each test starts with no database and a fresh module, so no connection is shared between tests.
beforeEach(async () => {
  vi.resetModules();
  await new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = request.onerror = resolve;
  });
  scores = await import("../../src/storage/scores");
});

afterEach(() => vi.restoreAllMocks());

function deleteFromAnotherWindow(): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("blocked: the open connection did not close"));
  });
}

describe("score store", () => {
  test("texts are kept under their keys; an absent key is score missing", async () => {
    const key = "0f".repeat(32);
    await scores.putScore(key, "<score-partwise/>");
    await scores.putScore("pcm:" + key, "AAAA");
    expect(await scores.getScore(key)).toBe("<score-partwise/>");
    expect(await scores.getScore("pcm:" + key)).toBe("AAAA");
    await expect(scores.getScore("ff".repeat(32))).rejects.toThrow("score missing");
  });

  test("the connection is opened once and reused", async () => {
    const open = vi.spyOn(indexedDB, "open");
    await scores.putScore("a", "1");
    await Promise.all([scores.getScore("a"), scores.getScore("a"), scores.putScore("b", "2")]);
    expect(open).toHaveBeenCalledTimes(1);
    expect(open).toHaveBeenCalledWith("veltano.scores", 1);
  });

  test("another window's upgrade closes the connection and the next access opens again", async () => {
    const open = vi.spyOn(indexedDB, "open");
    await scores.putScore("a", "1");
    await deleteFromAnotherWindow();
    await expect(scores.getScore("a")).rejects.toThrow("score missing");
    await scores.putScore("a", "2");
    expect(await scores.getScore("a")).toBe("2");
    expect(open).toHaveBeenCalledTimes(2);
  });

  test("an opening failure is passed on and the next access opens again", async () => {
    const real = indexedDB.open.bind(indexedDB);
    vi.spyOn(indexedDB, "open")
      .mockImplementationOnce(() => {
        throw new DOMException("storage disabled", "SecurityError");
      })
      .mockImplementation(real);
    await expect(scores.putScore("a", "1")).rejects.toThrow("storage disabled");
    await scores.putScore("a", "1");
    expect(await scores.getScore("a")).toBe("1");
  });

  test("a transaction that aborts without an error of its own fails with archive", async () => {
    await scores.putScore("a", "1");
    const get = IDBObjectStore.prototype.get;
    vi.spyOn(IDBObjectStore.prototype, "get").mockImplementation(function (this: IDBObjectStore, key) {
      const request = get.call(this, key);
      this.transaction.abort();
      return request;
    });
    await expect(scores.getScore("a")).rejects.toThrow("archive");
  });
});
