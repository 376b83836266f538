// The review record in its own database: read, changed by the caller and written back in one
// read-write transaction, so activities and attempts of several windows never interleave.
import { databaseConnection } from "../storage/databaseConnection";
import { DATABASES } from "../storage/keys";
import type { ReviewState } from "./reviewState";

const STORE = DATABASES.review.stores.policy;
const KEY = "local";
const UNAVAILABLE = "Review storage unavailable";

export interface ReviewStorage {
  /** Lets `change` edit the stored record (an empty one at first); an exception of it aborts. */
  update<T>(change: (state: ReviewState) => T): Promise<T>;
}

function isRecord(value: unknown): value is ReviewState {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function reviewStorage(): ReviewStorage {
  const open = databaseConnection(DATABASES.review, () => new Error(UNAVAILABLE));
  return {
    async update<T>(change: (state: ReviewState) => T): Promise<T> {
      const database = await open();
      return new Promise<T>((resolve, reject) => {
        const transaction = database.transaction(STORE, "readwrite");
        const store = transaction.objectStore(STORE);
        let outcome: { value: T } | null = null;
        let thrown: unknown = null;
        const read = store.get(KEY);
        read.onsuccess = () => {
          const state = isRecord(read.result) ? read.result : {};
          try {
            outcome = { value: change(state) };
            store.put(state, KEY);
          } catch (error) {
            thrown = error;
            transaction.abort();
          }
        };
        transaction.oncomplete = () => (outcome ? resolve(outcome.value) : reject(new Error(UNAVAILABLE)));
        transaction.onabort = () => reject(thrown ?? transaction.error ?? new Error(UNAVAILABLE));
      });
    },
  };
}
