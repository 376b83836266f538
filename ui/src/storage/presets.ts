import { validatePattern, type Pattern } from "../model/pattern";
import { STORED } from "./keys";
import { readStored, stores, writeStored } from "./stored";

/** A saved pattern; the list order is the setlist order. Names need not be unique, identifiers are. */
export interface Preset {
  readonly name: string;
  readonly p: Pattern;
  readonly id: string;
}

export const PRESET_NAME_LIMIT = 55;

/** The name to save, or null when the typed text is blank or too long once trimmed. */
export function presetName(text: string): string | null {
  const name = text.trim();
  return name.length >= 1 && name.length <= PRESET_NAME_LIMIT ? name : null;
}

export function newPreset(name: string, pattern: Pattern): Preset {
  return { name, p: pattern, id: crypto.randomUUID() };
}

/** A stored or restored entry, checked field by field; null when anything is wrong. */
export function presetFrom(value: unknown): Preset | null {
  if (typeof value !== "object" || value === null) return null;
  const { name, p, id } = value as Record<string, unknown>;
  const trimmed = typeof name === "string" ? presetName(name) : null;
  if (trimmed === null || typeof id !== "string" || id === "") return null;
  try {
    return { name: trimmed, p: validatePattern(p), id };
  } catch {
    return null;
  }
}

/** The stored list (empty by default); damaged entries are left out. */
export function loadPresets(): Preset[] {
  const stored = readStored<unknown>(STORED.presets, []);
  if (!Array.isArray(stored)) return [];
  return stored.map(presetFrom).filter((preset): preset is Preset => preset !== null);
}

/** Throws when the storage refuses. */
export function storePresets(list: readonly Preset[]): void {
  writeStored(STORED.presets, list);
}

/** True when the list was stored and may become current. */
export function storedPresetList(list: readonly Preset[]): boolean {
  return stores(() => storePresets(list));
}
