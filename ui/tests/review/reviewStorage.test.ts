import "fake-indexeddb/auto";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { reviewStorage } from "../../src/review/reviewStorage";
import { deleteReviewDatabase } from "./reviewFixture";

beforeEach(deleteReviewDatabase);
afterEach(() => vi.restoreAllMocks());

describe("review storage", () => {
  test("keeps the record under local in the policy store of its own database", async () => {
    const open = vi.spyOn(indexedDB, "open");
    await reviewStorage().update((state) => {
      state.sessions = 4;
    });
    expect(open).toHaveBeenCalledWith("kestu-review-app.kestu.veltano", 1);
    const stored = await new Promise((resolve) => {
      const request = indexedDB.open("kestu-review-app.kestu.veltano", 1);
      request.onsuccess = () => {
        const read = request.result.transaction("policy").objectStore("policy").get("local");
        read.onsuccess = () => {
          request.result.close();
          resolve(read.result);
        };
      };
    });
    expect(stored).toEqual({ sessions: 4 });
  });

  test("an exception of the caller aborts: the record stays as it was", async () => {
    const storage = reviewStorage();
    await storage.update((state) => {
      state.core = 1;
    });
    const failing = storage.update((state) => {
      state.core = 2;
      throw new Error("caller");
    });
    await expect(failing).rejects.toThrow("caller");
    expect(await storage.update((state) => state.core)).toBe(1);
  });

  test("a database that cannot be opened fails with Review storage unavailable, and is opened again next time", async () => {
    const real = indexedDB.open.bind(indexedDB);
    vi.spyOn(indexedDB, "open")
      .mockImplementationOnce(() => {
        throw new DOMException("storage disabled", "SecurityError");
      })
      .mockImplementation(real);
    const storage = reviewStorage();
    await expect(storage.update(() => 1)).rejects.toThrow("Review storage unavailable");
    expect(await storage.update(() => 2)).toBe(2);
  });

  test("another window deleting the database closes this connection; the next access opens a new one", async () => {
    const storage = reviewStorage();
    await storage.update((state) => {
      state.days = 3;
    });
    await deleteReviewDatabase();
    expect(await storage.update((state) => state.days)).toBeUndefined();
  });
});
