import { withoutPrototypeMembers } from "../model/ownFields";
import { storageKey } from "./keys";

// Reached on every call: a stored value is never cached, and the storage itself may be
// unavailable (private modes throw on access).
function storage(): Storage {
  return globalThis.localStorage;
}

/**
 * The JSON value under "veltano." + key, without keys named like Object.prototype members; anything
 * missing, null, unreadable or failing gives the fallback.
 */
export function readStored<T>(key: string, fallback: T): T {
  try {
    const text = storage().getItem(storageKey(key));
    if (text === null) return fallback;
    const value: unknown = JSON.parse(text, withoutPrototypeMembers);
    return value === null ? fallback : (value as T);
  } catch {
    return fallback;
  }
}

/** Stores the JSON text of value under "veltano." + key; throws when the storage refuses. */
export function writeStored(key: string, value: unknown): void {
  storage().setItem(storageKey(key), JSON.stringify(value));
}

/** Runs a storage write; false, with the storage's error on the console, when it was refused. */
export function stores(write: () => void): boolean {
  try {
    write();
    return true;
  } catch (error) {
    console.warn((error as Error).name, (error as Error).message);
    return false;
  }
}

/** The raw text under a full storage key, null when absent; throws when the storage cannot be read. */
export function storedText(fullKey: string): string | null {
  return storage().getItem(fullKey);
}

/** Throws when the storage refuses. */
export function storeText(fullKey: string, text: string): void {
  storage().setItem(fullKey, text);
}

export function removeStoredText(fullKey: string): void {
  storage().removeItem(fullKey);
}

/** Every full key under the prefix "veltano." + name. */
export function storedKeysUnder(name: string): string[] {
  const prefix = storageKey(name);
  const keys: string[] = [];
  const store = storage();
  for (let index = 0; index < store.length; index += 1) {
    const key = store.key(index);
    if (key !== null && key.startsWith(prefix)) keys.push(key);
  }
  return keys;
}
