// The preset and design part of restored backups, merged into settings and presets in one
// transaction on "extras": either every waiting payload is merged, or nothing changes.
//
// A payload stays in "extras" after its merge, until the merge has surely reached the disk: the
// database's deletion is durable when its transaction commits, but the web view writes local storage
// out a little later, so a payload deleted at once would be lost with the presets when everything
// dies in between. Which payloads are merged is kept in local storage, written after the presets and
// settings, so it reaches the disk with them or after them: a payload merged but lost from storage is
// merged again. A payload is deleted only once its mark is older than `settledAfterMs`.
import { normaliseCabinet, normaliseDesign, sameDesign, type Design } from "../model/metronomeDesigns";
import { STORED, storageKey } from "./keys";
import { readStored, removeStoredText, storedText, storeText } from "./stored";

/** A restore payload waiting in "extras". */
export interface Extras {
  readonly presets: readonly unknown[];
  readonly cabinet: readonly unknown[];
  readonly design: unknown;
  /** A random UUID, the payload's name in the merged marks (absent in payloads of older versions). */
  readonly id?: string;
}

/** Local storage is written out within about a second; a minute leaves room for a busy machine. */
export const settledAfterMs = 60_000;

type Fields = Record<string, unknown>;

const hasModel = (value: unknown) => {
  const model = (value as Fields | null)?.["model"];
  return model === 0 || model === 1 || model === 2;
};

function mergedPresets(stored: unknown[], payloads: readonly Extras[]): unknown[] {
  const list = [...stored];
  const ids = new Set(list.map((preset) => (preset as Fields | null)?.["id"]));
  for (const payload of payloads) {
    for (const preset of payload.presets ?? []) {
      const id = (preset as Fields | null)?.["id"];
      if (ids.has(id)) continue;
      ids.add(id);
      list.push(preset);
    }
  }
  return list;
}

function mergedCabinet(stored: unknown, payloads: readonly Extras[]): Design[] {
  const cabinet = normaliseCabinet(stored);
  for (const payload of payloads) {
    for (const design of normaliseCabinet(payload.cabinet ?? [])) if (!cabinet.some((held) => sameDesign(held, design))) cabinet.push(design);
  }
  return cabinet;
}

function mergedSettings(stored: Fields, payloads: readonly Extras[]): Fields {
  const merged: Fields = { ...stored };
  const cabinet = mergedCabinet(stored["cabinet"], payloads);
  if (cabinet.length > 0 || stored["cabinet"] !== undefined) merged["cabinet"] = cabinet;
  if (stored["design"] === undefined) {
    const design = payloads.map((payload) => payload.design).find(hasModel) as Fields | undefined;
    if (design) merged["design"] = normaliseDesign(design["model"], design);
  }
  return merged;
}

/** Writes each key, and puts every previous text back when any write or the transaction fails. */
class Writes {
  private readonly previous = new Map<string, string | null>();

  write(name: string, value: unknown): void {
    const key = this.keep(name);
    storeText(key, JSON.stringify(value));
  }

  remove(name: string): void {
    removeStoredText(this.keep(name));
  }

  private keep(name: string): string {
    const key = storageKey(name);
    if (!this.previous.has(key)) this.previous.set(key, storedText(key));
    return key;
  }

  undo(): void {
    for (const [key, text] of this.previous) {
      try {
        if (text === null) removeStoredText(key);
        else storeText(key, text);
      } catch (error) {
        console.warn((error as Error).name, (error as Error).message);
      }
    }
  }
}

type Marks = Record<string, number>;

function storedMarks(): Marks {
  const marks = readStored<unknown>(STORED.restored, {});
  if (typeof marks !== "object" || marks === null || Array.isArray(marks)) return {};
  return Object.fromEntries(Object.entries(marks).filter(([, at]) => typeof at === "number" && Number.isFinite(at)));
}

/**
 * Merges every payload not merged yet; true when there was one. Payloads merged at least
 * `settledAfterMs` before `now` are deleted. Fails with the error, or "restore".
 */
export function mergeExtras(database: IDBDatabase, store: string, now = Date.now()): Promise<boolean> {
  return new Promise<boolean>((resolve, reject) => {
    const transaction = database.transaction(store, "readwrite");
    const extras = transaction.objectStore(store);
    const writes = new Writes();
    let merged = false;
    let failure: unknown = null;
    const values = extras.getAll();
    const keys = extras.getAllKeys();
    keys.onsuccess = () => {
      const payloads = values.result as Extras[];
      if (payloads.length === 0 && readStored<unknown>(STORED.restored, null) === null) return;
      try {
        const before = storedMarks();
        const marks: Marks = {};
        const fresh: Extras[] = [];
        payloads.forEach((payload, k) => {
          const name = payload.id ?? `key ${String(keys.result[k])}`;
          const at = before[name];
          if (at === undefined) {
            fresh.push(payload);
            marks[name] = now;
          } else if (now - at >= settledAfterMs) {
            extras.delete(keys.result[k]!);
          } else {
            marks[name] = at;
          }
        });
        if (fresh.length > 0) {
          const settings = readStored<Fields>(STORED.settings, {});
          const presets = readStored<unknown>(STORED.presets, []);
          writes.write(STORED.presets, mergedPresets(Array.isArray(presets) ? presets : [], fresh));
          writes.write(STORED.settings, mergedSettings(typeof settings === "object" && !Array.isArray(settings) ? settings : {}, fresh));
          merged = true;
        }
        // Last: the marks must never reach the disk before what they say was written.
        const text = storedText(storageKey(STORED.restored));
        if (Object.keys(marks).length === 0) {
          if (text !== null) writes.remove(STORED.restored);
        } else if (text !== JSON.stringify(marks)) {
          writes.write(STORED.restored, marks);
        }
      } catch (error) {
        failure = error;
        transaction.abort();
      }
    };
    transaction.oncomplete = () => resolve(merged);
    transaction.onabort = () => {
      writes.undo();
      reject(failure ?? transaction.error ?? new Error("restore"));
    };
  });
}
