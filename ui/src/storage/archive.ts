// The practice archive: every record handed to it reaches the database "veltano.practice" exactly
// once, even when the page closes or the database fails mid-write. A batch is on disk as a pending
// entry before the database is touched; any later sync commits it, and identifiers keep it single.
import { databaseConnection } from "./databaseConnection";
import { mergeExtras, type Extras } from "./extrasMerge";
import { DATABASES, PRACTICE_CHANNEL, STORED, storageKey } from "./keys";
import { practiceRows, practiceRowsOf } from "./practiceRows";
import { keepRecovery } from "./recovery";
import { readStored, removeStoredText, storedKeysUnder, storedText, storeText, writeStored } from "./stored";

/** What the archive needs of a record: its identifier and time; the rest is the practice side's. */
export interface ArchivedRecord {
  readonly id: string;
  /** Milliseconds since the epoch. */
  readonly at: number;
}

export interface ArchiveCallbacks<R extends ArchivedRecord> {
  /** The full list, newest first, for the history. */
  publish(list: readonly R[]): void;
  /** Writes the mirror of the newest records; throws when refused. */
  mirror(list: readonly R[]): void;
  /** Settings and presets changed in storage: read them again. */
  updated(): void;
  /** Shows the general error text for a while. */
  warn(): void;
}

export interface Restore extends Extras {
  readonly log: readonly unknown[];
}

const blockSize = 500;
const mirrored = 128;
const commitMessage = "commit";
const { blocks: BLOCKS, extras: EXTRAS } = DATABASES.practice.stores;
const mirrorKey = storageKey(STORED.sessions);

interface PendingRead {
  readonly key: string;
  readonly text: string;
}

interface Stored<R> {
  readonly lastBlock: number;
  readonly taken: R[];
  readonly inserted: number;
}

function recordId(record: unknown): string | null {
  const id = (record as { id?: unknown } | null)?.id;
  return typeof id === "string" && id !== "" ? id : null;
}

const newestFirst = (a: ArchivedRecord, b: ArchivedRecord) => b.at - a.at;

/** The new records sorted into the list (already newest first) in one pass; on equal times the new come first. */
function mergedNewestFirst<R extends ArchivedRecord>(taken: readonly R[], list: readonly R[]): R[] {
  const newer = [...taken].sort(newestFirst);
  const merged: R[] = [];
  let i = 0;
  let j = 0;
  while (i < newer.length || j < list.length) {
    const next = newer[i];
    const old = list[j];
    if (next && (!old || next.at >= old.at)) {
      merged.push(next);
      i += 1;
    } else if (old) {
      merged.push(old);
      j += 1;
    }
  }
  return merged;
}

export class PracticeArchive<R extends ArchivedRecord> {
  private readonly database = databaseConnection(DATABASES.practice, (cause) => cause);
  private readonly channel: BroadcastChannel | null;
  private queue: Promise<unknown> = Promise.resolve();
  private lastBlock = 0;
  private readonly ids = new Set<string>();
  private list: R[] = [];
  private synced = false;
  private mirrorStopped = false;
  private platform: Promise<unknown> = Promise.resolve([]);

  constructor(private readonly callbacks: ArchiveCallbacks<R>) {
    this.channel = typeof BroadcastChannel === "undefined" ? null : new BroadcastChannel(PRACTICE_CHANNEL);
    this.channel?.addEventListener("message", (event) => {
      if (event.data !== commitMessage) return;
      this.enqueue(async () => {
        const list = await this.sync([], null);
        this.callbacks.updated();
        return list;
      }).catch(() => this.callbacks.warn());
    });
  }

  /** The first sync; `initial` is the platform store's list (empty on the desktop). */
  load(initial: Promise<unknown> = Promise.resolve([])): Promise<readonly R[]> {
    this.platform = initial;
    return this.enqueue(() => this.sync([], null));
  }

  /** Keeps the batch as a pending entry first, then stores it. */
  append(records: readonly R[]): Promise<readonly R[]> {
    return this.enqueue(() => {
      try {
        storeText(storageKey(STORED.pending + crypto.randomUUID()), JSON.stringify(records));
      } catch {
        this.callbacks.warn();
      }
      return this.sync(records, null);
    });
  }

  /** The records of a backup with its presets and designs, stored and merged together. */
  restore({ log, presets, cabinet, design }: Restore): Promise<readonly R[]> {
    return this.enqueue(() => this.sync(log, { presets, cabinet, design, id: crypto.randomUUID() }));
  }

  snapshot(): Promise<readonly R[]> {
    return this.enqueue(() => this.sync([], null));
  }

  close(): Promise<void> {
    this.channel?.close();
    return this.enqueue(async () => {
      (await this.database().catch(() => null))?.close();
    });
  }

  /** One operation at a time, in call order; a failed one does not stop the next. */
  private enqueue<T>(operation: () => Promise<T>): Promise<T> {
    const run = this.queue.then(operation, operation);
    this.queue = run.catch(() => undefined);
    return run;
  }

  private async sync(records: readonly unknown[], extras: Extras | null): Promise<R[]> {
    const database = await this.database();
    const first = !this.synced;
    let warning = false;
    let rewriteMirror = false;
    const inputs: unknown[][] = [];
    let platformRows: unknown[] = [];
    if (first) {
      const platform = await this.platform;
      const { rows, damaged } = practiceRows<unknown>(platform);
      platformRows = rows;
      if (damaged) {
        warning = true;
        try {
          keepRecovery("native", JSON.stringify(platform) ?? String(platform));
        } catch {
          this.mirrorStopped = true;
        }
      }
    }
    const pending: PendingRead[] = [];
    const names = storedKeysUnder(STORED.pending);
    if (first) names.push(mirrorKey);
    for (const key of names) {
      const isMirror = key === mirrorKey;
      try {
        const text = storedText(key);
        if (text === null) continue;
        const { rows, damaged } = practiceRowsOf<unknown>(text);
        inputs.push(rows);
        if (damaged) {
          warning = true;
          keepRecovery(key, text);
          if (isMirror) rewriteMirror = true;
        }
        if (!isMirror) pending.push({ key, text });
      } catch {
        warning = true;
        if (isMirror) this.mirrorStopped = true;
      }
    }
    if (first) inputs.push(platformRows);
    inputs.push([...records]);

    const stored = await this.store(database, inputs, extras);
    this.lastBlock = stored.lastBlock;
    for (const record of stored.taken) this.ids.add(record.id);
    if (stored.taken.length > 0) this.list = mergedNewestFirst(stored.taken, this.list);
    this.synced = true;
    this.platform = Promise.resolve([]);

    for (const { key, text } of pending) {
      try {
        // A newer write under the same name stays.
        if (storedText(key) === text) removeStoredText(key);
      } catch {
        warning = true;
      }
    }
    if (stored.taken.length > 0 || first) {
      this.callbacks.publish(this.list);
      if (!this.mirrorStopped && (this.list.length > 0 || rewriteMirror)) {
        try {
          this.callbacks.mirror(this.list.slice(0, mirrored));
        } catch {
          warning = true;
        }
      }
    }
    if (warning) this.callbacks.warn();
    if (stored.inserted > 0 || extras) this.channel?.postMessage(commitMessage);
    const merged = await mergeExtras(database, EXTRAS);
    if (merged || extras) this.callbacks.updated();
    return this.list;
  }

  /** Reads the blocks other windows wrote, then writes the new records in blocks of 500, in one transaction. */
  private store(database: IDBDatabase, inputs: readonly unknown[][], extras: Extras | null): Promise<Stored<R>> {
    return new Promise<Stored<R>>((resolve, reject) => {
      const transaction = database.transaction([BLOCKS, EXTRAS], "readwrite");
      const blocks = transaction.objectStore(BLOCKS);
      // Identifiers met in this transaction; the stored ones join them only once it commits.
      const met = new Set<string>();
      const seen = (id: string) => this.ids.has(id) || met.has(id);
      const taken: R[] = [];
      let lastBlock = this.lastBlock;
      let inserted = 0;
      let failure: Error | null = null;
      const write = () => {
        let open: R[] = [];
        for (const list of inputs) {
          for (const record of list) {
            const id = recordId(record);
            if (id === null) {
              failure = new Error("session ID");
              transaction.abort();
              return;
            }
            if (seen(id)) continue;
            met.add(id);
            taken.push(record as R);
            inserted += 1;
            open.push(record as R);
            if (open.length === blockSize) {
              blocks.add(open, (lastBlock += 1));
              open = [];
            }
          }
        }
        if (open.length > 0) blocks.add(open, (lastBlock += 1));
        if (extras) transaction.objectStore(EXTRAS).add(extras);
      };
      const cursor = blocks.openCursor(IDBKeyRange.lowerBound(this.lastBlock, true));
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) return write();
        lastBlock = Math.max(lastBlock, at.key as number);
        for (const record of at.value as R[]) {
          if (seen(record.id)) continue;
          met.add(record.id);
          taken.push(record);
        }
        at.continue();
      };
      transaction.oncomplete = () => resolve({ lastBlock, taken, inserted });
      transaction.onabort = () => reject(failure ?? transaction.error ?? new Error("history"));
    });
  }
}

/** The mirror's valid rows: the history shown before the first sync. */
export function mirroredRecords<R extends ArchivedRecord>(): R[] {
  return practiceRows<R>(readStored<unknown>(STORED.sessions, [])).rows;
}

/** Stores the mirror of the newest records; throws when refused. */
export function storeMirror(list: readonly ArchivedRecord[]): void {
  writeStored(STORED.sessions, list);
}
