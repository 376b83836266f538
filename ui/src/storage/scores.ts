import { databaseConnection } from "./databaseConnection";
import { contentKey } from "./contentKey";
import { DATABASES } from "./keys";

// Imported scores (under their SHA-256) and own click samples (under "pcm:" + SHA-256).
const STORE = DATABASES.scores.stores.scores;

const open = databaseConnection(DATABASES.scores, (cause) => cause ?? new Error("archive"));

async function transact<T>(mode: IDBTransactionMode, work: (store: IDBObjectStore) => IDBRequest<T>): Promise<T> {
  const database = await open();
  return new Promise<T>((resolve, reject) => {
    const transaction = database.transaction(STORE, mode);
    const request = work(transaction.objectStore(STORE));
    transaction.oncomplete = () => resolve(request.result);
    transaction.onabort = () => reject(transaction.error ?? new Error("archive"));
  });
}

/** The text stored under key; fails with "score missing" when there is none. */
export async function getScore(key: string): Promise<string> {
  const text = await transact<unknown>("readonly", (store) => store.get(key));
  if (typeof text !== "string") throw new Error("score missing");
  return text;
}

export async function putScore(key: string, text: string): Promise<void> {
  await transact("readwrite", (store) => store.put(text, key));
}

/** Keeps a score text under its content key and gives the key. */
export async function keepScore(text: string): Promise<string> {
  const key = await contentKey(text);
  await putScore(key, text);
  return key;
}
