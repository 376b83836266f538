// Interface languages in table column order: every text table lists its columns in this order.
export const LANGUAGES = [
  { code: "en", name: "English" },
  { code: "ja", name: "日本語" },
  { code: "ko", name: "한국어" },
  { code: "zh", name: "简体中文" },
  { code: "zh-TW", name: "繁體中文" },
  { code: "de", name: "Deutsch" },
  { code: "fr", name: "Français" },
  { code: "es", name: "Español" },
  { code: "it", name: "Italiano" },
  { code: "pt", name: "Português" },
  { code: "nl", name: "Nederlands" },
  { code: "pl", name: "Polski" },
  { code: "ru", name: "Русский" },
  { code: "tr", name: "Türkçe" },
  { code: "sv", name: "Svenska" },
  { code: "da", name: "Dansk" },
  { code: "fi", name: "Suomi" },
  { code: "id", name: "Bahasa Indonesia" },
  { code: "vi", name: "Tiếng Việt" },
  { code: "th", name: "ไทย" },
] as const;

export type LanguageCode = (typeof LANGUAGES)[number]["code"];

const CODES: readonly string[] = LANGUAGES.map((language) => language.code);

export function isLanguageCode(value: string): value is LanguageCode {
  return CODES.includes(value);
}

// Column of a language in the tables; an unknown code reads the English column.
export function languageColumn(code: string): number {
  return Math.max(0, CODES.indexOf(code));
}

// Traditional Chinese is asked for by region (Hong Kong, Taiwan) or by script (Hant).
const TRADITIONAL_CHINESE = /^(zh-hk|zh-tw|zh-hant)/i;

export function chooseLanguage(tag: string): LanguageCode {
  if (TRADITIONAL_CHINESE.test(tag)) return "zh-TW";
  const base = tag.split("-")[0] ?? "";
  return isLanguageCode(base) ? base : "en";
}
