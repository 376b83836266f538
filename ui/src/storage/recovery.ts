// Damaged stored lists are never thrown away: their raw text is kept under a recovery key.
import { STORED, storageKey } from "./keys";
import { storedKeysUnder, storedText, storeText } from "./stored";

/** Keeps `text` under "veltano.recovery." + source key, or beside a different copy already there; throws when refused. */
export function keepRecovery(sourceKey: string, text: string): void {
  const key = storageKey(STORED.recovery + sourceKey);
  const copies = storedKeysUnder(STORED.recovery + sourceKey).filter((held) => held === key || held.startsWith(key + "."));
  if (copies.some((held) => storedText(held) === text)) return;
  storeText(storedText(key) === null ? key : `${key}.${crypto.randomUUID()}`, text);
}
