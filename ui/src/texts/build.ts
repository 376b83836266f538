import { LANGUAGES, languageColumn } from "../model/languages";
import { LONG_KEY_LIST, SHORT_KEY_LIST, type TextKey } from "./keys";
import { LONG_COLLECTION } from "./long-table-collection";
import { LONG_HISTORY } from "./long-table-history";
import { LONG_PRACTICE } from "./long-table-practice";
import { LONG_SCREENS } from "./long-table-screens";
import { SHORT_TEXTS } from "./short-table";

export type Texts = Readonly<Record<TextKey, string>>;

const SHORT_KEYS = SHORT_KEY_LIST.split(" ");
const LONG_KEYS = LONG_KEY_LIST.split(" ");
const LONG_FIELDS = 1 + LANGUAGES.length;

// The long table's lines by key; a key listed twice keeps its first line and is reported.
function longLines(table: string): { lines: Map<string, string[]>; repeated: string[] } {
  const lines = new Map<string, string[]>();
  const repeated: string[] = [];
  for (const line of table.split("\n")) {
    if (line.trim() === "") continue;
    const fields = line.split("|");
    const key = fields[0] ?? "";
    if (lines.has(key)) repeated.push(key);
    else lines.set(key, fields);
  }
  return { lines, repeated };
}

export interface TextTables {
  readonly short: readonly string[];
  readonly long: string;
}

export const BUILT_IN_TABLES: TextTables = {
  short: SHORT_TEXTS,
  long: [LONG_SCREENS, LONG_PRACTICE, LONG_HISTORY, LONG_COLLECTION].join("\n"),
};

// Every gap of the tables for one language, as messages naming key and code; empty when complete.
export function tableGaps(code: string, tables: TextTables = BUILT_IN_TABLES): string[] {
  const column = languageColumn(code);
  const gaps: string[] = [];
  const long = longLines(tables.long);
  const short = (tables.short[column] ?? "").split("|");
  if (short.length !== SHORT_KEYS.length) {
    gaps.push(`text table: ${short.length} short texts instead of ${SHORT_KEYS.length} for code "${code}"`);
  }
  SHORT_KEYS.forEach((key, index) => {
    if (!short[index]?.trim()) gaps.push(`text table: key "${key}" is empty for code "${code}"`);
  });
  for (const key of LONG_KEYS) {
    const fields = long.lines.get(key);
    if (!fields) gaps.push(`text table: key "${key}" has no line (code "${code}")`);
    else if (fields.length !== LONG_FIELDS) gaps.push(`text table: key "${key}" has ${fields.length} fields instead of ${LONG_FIELDS} (code "${code}")`);
    else if (!fields[1 + column]?.trim()) gaps.push(`text table: key "${key}" is empty for code "${code}"`);
  }
  for (const key of long.lines.keys()) {
    if (!LONG_KEYS.includes(key)) gaps.push(`text table: unknown key "${key}" (code "${code}")`);
  }
  for (const key of long.repeated) gaps.push(`text table: key "${key}" is listed twice (code "${code}")`);
  return gaps;
}

// Gaps of every language; the build and the tests fail on any.
export function allTableGaps(): string[] {
  return LANGUAGES.flatMap((language) => tableGaps(language.code));
}

export function buildTexts(code: string, tables: TextTables = BUILT_IN_TABLES): Texts {
  const gaps = tableGaps(code, tables);
  if (gaps.length > 0) throw new Error(gaps[0]);
  const column = languageColumn(code);
  const { lines } = longLines(tables.long);
  const entries: [string, string][] = [];
  const short = (tables.short[column] ?? "").split("|");
  SHORT_KEYS.forEach((key, index) => entries.push([key, short[index] ?? ""]));
  for (const key of LONG_KEYS) entries.push([key, lines.get(key)?.[1 + column] ?? ""]);
  // Checked above: every key of TextKey has its text.
  return Object.freeze(Object.fromEntries(entries)) as Texts;
}
