// The preset and design part of restored backups, merged into settings and presets in one
// transaction on "extras": either every payload is merged and removed, or nothing changes.
import { normaliseCabinet, normaliseDesign, sameDesign, type Design } from "../model/metronomeDesigns";
import { STORED, storageKey } from "./keys";
import { readStored, removeStoredText, storedText, storeText } from "./stored";

/** A restore payload waiting in "extras". */
export interface Extras {
  readonly presets: readonly unknown[];
  readonly cabinet: readonly unknown[];
  readonly design: unknown;
}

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
    const key = storageKey(name);
    if (!this.previous.has(key)) this.previous.set(key, storedText(key));
    storeText(key, JSON.stringify(value));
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

/** Merges every waiting payload; true when there was one. Fails with the error, or "restore". */
export function mergeExtras(database: IDBDatabase, store: string): Promise<boolean> {
  return new Promise<boolean>((resolve, reject) => {
    const transaction = database.transaction(store, "readwrite");
    const extras = transaction.objectStore(store);
    const writes = new Writes();
    let merged = false;
    let failure: unknown = null;
    const request = extras.getAll();
    request.onsuccess = () => {
      const payloads = request.result as Extras[];
      if (payloads.length === 0) return;
      try {
        const settings = readStored<Fields>(STORED.settings, {});
        const presets = readStored<unknown>(STORED.presets, []);
        writes.write(STORED.presets, mergedPresets(Array.isArray(presets) ? presets : [], payloads));
        writes.write(STORED.settings, mergedSettings(typeof settings === "object" && !Array.isArray(settings) ? settings : {}, payloads));
        extras.clear();
        merged = true;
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
