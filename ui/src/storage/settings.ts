import { roundTempo } from "../model/pattern";
import { normaliseCabinet, normaliseDesign, type Design } from "../model/metronomeDesigns";
import { chooseLanguage, isLanguageCode, type LanguageCode } from "../model/languages";
import { INSTRUMENTS, type Instrument } from "../model/instruments";
import { THEMES, type ThemeName } from "../model/themes";
import { isPrototypeMemberName, ownEntry } from "../model/ownFields";
import { validA4 } from "../model/referencePitch";
import { STORED } from "./keys";
import { readStored, stores, writeStored } from "./stored";

export const TEXT_SIZES = [100, 115, 130, 150] as const;
export const PRACTICE_MINUTES = [5, 10, 20, 30] as const;

export type TextSize = (typeof TEXT_SIZES)[number];
export type PracticeMinutes = (typeof PRACTICE_MINUTES)[number];

/** MIDI controller numbers of the four pedal actions. */
export interface Pedals {
  readonly start: number;
  readonly stop: number;
  readonly next: number;
  readonly previous: number;
}

export const DEFAULT_PEDALS: Pedals = { start: 80, stop: 81, next: 82, previous: 83 };

/** Custom intervals of the practice tab; checked where they are used. */
export interface Intervals {
  readonly bpm: number;
  readonly bars: number;
  readonly times: number;
  readonly rest: number;
}

export interface Settings {
  readonly lang: LanguageCode;
  readonly theme: ThemeName;
  readonly textSize: TextSize;
  readonly showBeat: boolean;
  readonly instrument: Instrument;
  readonly minutes: PracticeMinutes;
  readonly goal: number;
  readonly accuracy: number;
  readonly a4: number;
  readonly vibrate: boolean;
  readonly headphones: boolean;
  readonly design?: Design;
  readonly cabinet?: readonly Design[];
  readonly pedals?: Pedals;
  readonly intervals?: Intervals;
}

function systemLanguage(): string {
  return typeof navigator === "undefined" ? "en" : (navigator.language ?? "en");
}

export function defaultSettings(): Settings {
  return {
    lang: chooseLanguage(systemLanguage()),
    theme: "Ivory",
    textSize: 100,
    showBeat: false,
    instrument: "Piano",
    minutes: 10,
    goal: 140,
    accuracy: 90,
    a4: 440,
    vibrate: false,
    headphones: false,
  };
}

type Fields = Readonly<Record<string, unknown>>;

const isRecord = (value: unknown): value is Fields =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const oneOf = (choices: readonly unknown[], value: unknown): boolean => choices.includes(value);
const isWhole = (value: unknown, low: number, high: number): boolean =>
  typeof value === "number" && Number.isInteger(value) && value >= low && value <= high;
const isTempo = (value: unknown): boolean => typeof value === "number" && value === roundTempo(value);

export function validPedals(value: unknown): boolean {
  if (!isRecord(value)) return false;
  const numbers = [value["start"], value["stop"], value["next"], value["previous"]];
  return numbers.every((number) => isWhole(number, 0, 119)) && new Set(numbers).size === 4;
}

// A stored field that is out of its range takes its default, so a damaged record never reaches
// the screens; fields this table does not know are carried along for the features that own them.
const checks: Readonly<Record<string, (value: unknown) => boolean>> = {
  lang: (value) => typeof value === "string" && isLanguageCode(value),
  theme: (value) => oneOf(THEMES, value),
  textSize: (value) => oneOf(TEXT_SIZES, value),
  showBeat: (value) => typeof value === "boolean",
  instrument: (value) => oneOf(INSTRUMENTS, value),
  minutes: (value) => oneOf(PRACTICE_MINUTES, value),
  goal: isTempo,
  accuracy: (value) => isWhole(value, 50, 100),
  a4: (value) => typeof value === "number" && validA4(value),
  vibrate: (value) => typeof value === "boolean",
  headphones: (value) => typeof value === "boolean",
  pedals: validPedals,
  intervals: isRecord,
};

/** The defaults with a stored (or restored) record laid over them, field by field. */
export function settingsFrom(stored: unknown): Settings {
  const settings: Record<string, unknown> = { ...defaultSettings() };
  if (!isRecord(stored)) return settings as unknown as Settings;
  for (const [field, value] of Object.entries(stored)) {
    // A restored record may not have come through the stored-data reader.
    if (isPrototypeMemberName(field)) continue;
    const check = ownEntry(checks, field);
    if (check === undefined || check(value)) settings[field] = value;
  }
  if (isRecord(stored["design"])) settings["design"] = normaliseDesign(stored["design"]["model"], stored["design"]);
  else delete settings["design"];
  if (Object.hasOwn(stored, "cabinet")) settings["cabinet"] = normaliseCabinet(stored["cabinet"]);
  return settings as unknown as Settings;
}

/** Read afresh at every start and after a restore merge or another window's commit. */
export function loadSettings(): Settings {
  return settingsFrom(readStored<unknown>(STORED.settings, null));
}

/** Stores the whole record; throws when the storage refuses. */
export function storeSettings(next: Settings): void {
  writeStored(STORED.settings, next);
}

/**
 * The change laid over the current record and stored whole; null when the storage refused it, in
 * which case the current record stays as it is.
 */
export function storedSettingsChange(current: Settings, change: Partial<Settings>): Settings | null {
  const next: Settings = { ...current, ...change };
  return stores(() => storeSettings(next)) ? next : null;
}
