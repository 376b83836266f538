// The review record in the page's real review database, read and written the way another window
// would.
import type { Page } from "playwright-core";

function withRecord(page: Page, record: unknown | undefined): Promise<unknown> {
  return page.evaluate(
    (record) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.open("kestu-review-app.kestu.veltano", 1);
        request.onupgradeneeded = () => request.result.createObjectStore("policy");
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const database = request.result;
          const transaction = database.transaction("policy", record === undefined ? "readonly" : "readwrite");
          const store = transaction.objectStore("policy");
          const read = record === undefined ? store.get("local") : store.put(record, "local");
          transaction.oncomplete = () => {
            database.close();
            resolve(record === undefined ? read.result : record);
          };
          transaction.onabort = () => reject(transaction.error);
        };
      }),
    record,
  );
}

export const storedReviewRecord = (page: Page) => withRecord(page, undefined);
export const storeReviewRecord = (page: Page, record: object) => withRecord(page, record);
