import { defaultPattern, validatePattern, type Pattern } from "../model/pattern";
import { STORED } from "./keys";
import { readStored, stores, writeStored } from "./stored";

/** The stored current pattern, or the default pattern when it is missing, unreadable or invalid. */
export function loadPattern(): Pattern {
  try {
    return validatePattern(readStored<unknown>(STORED.pattern, null));
  } catch {
    return defaultPattern();
  }
}

/** Throws when the storage refuses; the caller keeps the new pattern current and tells the user. */
export function storePattern(pattern: Pattern): void {
  writeStored(STORED.pattern, pattern);
}

/** True when the pattern was stored; a refusal goes to the console. */
export function storedPattern(pattern: Pattern): boolean {
  return stores(() => storePattern(pattern));
}
