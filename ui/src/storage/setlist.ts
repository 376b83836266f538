import { validatePattern, type Pattern } from "../model/pattern";
import { newPreset, PRESET_NAME_LIMIT, presetName, type Preset } from "./presets";

// Setlist rules that need no screen: indices, the program, and list edits.

/** Position of the loaded preset in the list, or -1. */
export function loadedIndex(presets: readonly Preset[], loadedId: string): number {
  return loadedId === "" ? -1 : presets.findIndex((preset) => preset.id === loadedId);
}

/** The entry after the loaded one, wrapping (the first when none is loaded); null without presets. */
export function nextIndex(count: number, loaded: number): number | null {
  if (count === 0) return null;
  return loaded < 0 ? 0 : (loaded + 1) % count;
}

/** The entry n places from the loaded one, or null past either end. */
export function shiftIndex(count: number, loaded: number, n: number): number | null {
  const target = loaded + n;
  return target >= 0 && target < count ? target : null;
}

export interface ProgramEntry {
  readonly id: string;
  readonly name: string;
  readonly p: Pattern;
}

/** The presets from index to the end, each validated; fails with "empty" when there are none. */
export function buildProgram(presets: readonly Preset[], index: number): ProgramEntry[] {
  if (!Number.isInteger(index) || index < 0 || index >= presets.length) throw new Error("empty");
  return presets.slice(index).map(({ id, name, p }) => ({ id, name, p: validatePattern(p) }));
}

export const BAR_COUNT_LIMIT = 100000;
export const COUNT_IN_LIMIT = 4;

/** A preset with one of its pattern's fields changed, passed through validation (throws its word). */
export function withPatternFields(preset: Preset, fields: Partial<Pattern>): Preset {
  return { ...preset, p: validatePattern({ ...preset.p, ...fields }) };
}

/** The list with the typed name saved as a new preset at the end; null when the name is blank. */
export function appendPreset(list: readonly Preset[], typed: string, pattern: Pattern): Preset[] | null {
  const name = presetName(typed);
  return name === null ? null : [...list, newPreset(name, pattern)];
}

/** The list with one entry moved one place up (-1) or down (+1); unchanged at the ends. */
export function moveEntry(list: readonly Preset[], index: number, by: -1 | 1): Preset[] {
  const target = index + by;
  if (index < 0 || index >= list.length || target < 0 || target >= list.length) return [...list];
  const moved = [...list];
  [moved[index], moved[target]] = [moved[target] as Preset, moved[index] as Preset];
  return moved;
}

export function removeEntry(list: readonly Preset[], index: number): Preset[] {
  return list.filter((_, position) => position !== index);
}

/** The list with `entry` at `index` (or last, when the list has become shorter). */
export function insertEntry(list: readonly Preset[], index: number, entry: Preset): Preset[] {
  return [...list.slice(0, index), entry, ...list.slice(index)];
}

/** The name field's first text: the loaded score's title, cut to the name limit. */
export function defaultPresetName(pattern: Pattern): string {
  return (pattern.score?.title ?? "").slice(0, PRESET_NAME_LIMIT);
}
