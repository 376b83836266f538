import { contentKey } from "./contentKey";
import { DATABASES } from "./keys";

// Imported scores (under their SHA-256) and own click samples (under "pcm:" + SHA-256).
const { name, version, stores } = DATABASES.scores;
const STORE = stores.scores;

// One connection for the whole page, opened on first use.
let connection: Promise<IDBDatabase> | null = null;

function forget(opening: Promise<IDBDatabase>): void {
  if (connection === opening) connection = null;
}

function open(): Promise<IDBDatabase> {
  if (connection !== null) return connection;
  const opening = new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open(name, version);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains(STORE)) request.result.createObjectStore(STORE);
    };
    request.onsuccess = () => {
      const database = request.result;
      // Another window upgrades or deletes the database: let it, and open again on the next access.
      database.onversionchange = () => {
        database.close();
        forget(opening);
      };
      database.onclose = () => forget(opening);
      resolve(database);
    };
    request.onerror = () => reject(request.error ?? new Error("archive"));
  });
  connection = opening;
  // A failed opening is passed on to this access only; the next one tries again.
  opening.catch(() => forget(opening));
  return opening;
}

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
