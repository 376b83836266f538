// A practice archive in this window on the real key-value storage and IndexedDB, with what its
// callbacks saw kept for the tests, and the faults the tests inject.
import { PracticeArchive } from "../../src/storage/archive";
import type { SessionRecord } from "../../src/practice/record";

export interface ArchiveLog {
  /** Identifiers of every published list. */
  published: string[][];
  warned: number;
  updated: number;
}

declare global {
  interface Window {
    archive: PracticeArchive<SessionRecord>;
    archiveLog: ArchiveLog;
  }
}

export function openArchive(): void {
  window.archiveLog = { published: [], warned: 0, updated: 0 };
  window.archive = new PracticeArchive<SessionRecord>({
    publish: (list) => window.archiveLog.published.push(list.map((record) => record.id)),
    mirror: (list) => localStorage.setItem("veltano.sessions", JSON.stringify(list)),
    updated: () => (window.archiveLog.updated += 1),
    warn: () => (window.archiveLog.warned += 1),
  });
}

export function record(id: string, at: number): SessionRecord {
  return {
    id,
    at,
    day: "2026-01-05",
    instrument: "Piano",
    song: "",
    start: 120,
    bpm: 120,
    avg: 120,
    seconds: 30,
    bars: 15,
    score: 80,
    played: 60,
    miss: 0,
    extra: 0,
    early: 0,
    late: 0,
    mean: 0,
    mae: 10,
    jitter: 12,
    combo: 60,
    best: 60,
    weak: 0,
    weakBar: 0,
    offsets: [1, -2],
    goal: false,
  };
}

export const records = (count: number, prefix: string) => Array.from({ length: count }, (_, k) => record(`${prefix}-${k}`, 1000 + k));

/** The database's blocks, by key, each as the identifiers it holds; the payloads in "extras". */
export function storedBlocks(): Promise<{ blocks: [number, string[]][]; extras: number }> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("veltano.practice", 1);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const database = request.result;
      const transaction = database.transaction(["blocks", "extras"]);
      const keys = transaction.objectStore("blocks").getAllKeys();
      const values = transaction.objectStore("blocks").getAll();
      const extras = transaction.objectStore("extras").count();
      transaction.oncomplete = () => {
        database.close();
        const blocks = (values.result as SessionRecord[][]).map((block, k): [number, string[]] => [keys.result[k] as number, block.map((entry) => entry.id)]);
        resolve({ blocks, extras: extras.result });
      };
    };
  });
}

export function pendingKeys(): string[] {
  return Object.keys(localStorage).filter((key) => key.startsWith("veltano.pending."));
}

export function clearAll(): Promise<void> {
  localStorage.clear();
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase("veltano.practice");
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("blocked"));
  });
}

const realOpen = IDBFactory.prototype.open;

/** Opening a database fails ("refuse") or never answers ("hang") until restored. */
export function breakOpening(how: "refuse" | "hang" | "restore"): void {
  IDBFactory.prototype.open = {
    refuse: () => {
      throw new DOMException("refused", "UnknownError");
    },
    hang: () => ({}) as IDBOpenDBRequest,
    restore: realOpen,
  }[how];
}

const realSetItem = Storage.prototype.setItem;

/** Writes of one storage key are refused until restored (null). */
export function refuseWrites(key: string | null): void {
  Storage.prototype.setItem =
    key === null
      ? realSetItem
      : function (this: Storage, name: string, value: string) {
          if (name === key) throw new DOMException("full", "QuotaExceededError");
          realSetItem.call(this, name, value);
        };
}
