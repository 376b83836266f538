// Every place the interface keeps data. Nothing else names a storage key or database.

/** Key-value storage: JSON text under this prefix followed by a name below. */
export const STORAGE_PREFIX = "veltano.";

export const STORED = {
  /** The current pattern. */
  pattern: "pattern",
  /** The whole settings record. */
  settings: "settings",
  /** The preset list, in setlist order. */
  presets: "presets",
  /** The newest 128 practice records, newest first (practice archive). */
  sessions: "sessions",
  /** Followed by an identifier: one batch of practice records not yet in the archive. */
  pending: "pending.",
  /** Followed by the full damaged key (and optionally "." + an identifier): a damaged list's raw text. */
  recovery: "recovery.",
  /** The restore payloads already merged into settings and presets: identifier → time merged (ms). */
  restored: "restored",
} as const;

export type StoredName = (typeof STORED)[keyof typeof STORED];

export function storageKey(name: string): string {
  return STORAGE_PREFIX + name;
}

/** Indexed databases, all at version 1; their stores are created on first opening. */
export const DATABASES = {
  scores: { name: "veltano.scores", version: 1, stores: { scores: "scores" } },
  practice: { name: "veltano.practice", version: 1, stores: { blocks: "blocks", extras: "extras" }, generated: ["extras"] },
  review: { name: "kestu-review-app.kestu.veltano", version: 1, stores: { policy: "policy" } },
} as const;

/** Own click samples share the score store under this prefix and the click text's SHA-256. */
export function clickKey(sampleKey: string): string {
  return "pcm:" + sampleKey;
}

/** Broadcast channel between the application's windows. */
export const PRACTICE_CHANNEL = "veltano.practice";
