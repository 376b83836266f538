import { buildTexts, type Texts } from "./build";

export { chooseLanguage, LANGUAGES, type LanguageCode } from "../model/languages";
export { midiTexts, type MidiTexts } from "./midi-table";
export { supportTexts, type SupportTexts } from "./support-table";
export type { TextKey } from "./keys";
export type { Texts };

// The object is rebuilt only when the language changes.
let last: { code: string; texts: Texts } | undefined;

export function texts(code: string): Texts {
  if (last?.code !== code) last = { code, texts: buildTexts(code) };
  return last.texts;
}
