import { describe, expect, test } from "vitest";
import { chooseLanguage, LANGUAGES, midiTexts, supportTexts, texts } from "../src/texts";
import { allTableGaps, BUILT_IN_TABLES, buildTexts, tableGaps } from "../src/texts/build";
import { LONG_KEY_LIST, SHORT_KEY_LIST } from "../src/texts/keys";

const ALL_KEYS = [...SHORT_KEY_LIST.split(" "), ...LONG_KEY_LIST.split(" ")];

describe("built-in tables", () => {
  test("have every key, non-empty, in all twenty languages", () => {
    expect(allTableGaps()).toEqual([]);
    expect(LANGUAGES).toHaveLength(20);
    expect(SHORT_KEY_LIST.split(" ")).toHaveLength(32);
    for (const { code } of LANGUAGES) {
      const table = texts(code);
      expect(Object.keys(table).sort()).toEqual([...ALL_KEYS].sort());
      for (const key of ALL_KEYS) expect(table[key as keyof typeof table].trim(), `${key} in ${code}`).not.toBe("");
    }
  });

  test("report a gap naming the key and the code", () => {
    const dropped = BUILT_IN_TABLES.long.replace(/^(calRetry\|[^\n]*)\|[^|\n]*$/m, "$1");
    expect(tableGaps("th", { ...BUILT_IN_TABLES, long: dropped })).toEqual([
      'text table: key "calRetry" has 20 fields instead of 21 (code "th")',
    ]);
    const blank = BUILT_IN_TABLES.long.replace(/^(streak\|[^|]*\|[^|]*\|)[^|]*/m, "$1 ");
    expect(() => buildTexts("ko", { ...BUILT_IN_TABLES, long: blank })).toThrow('key "streak" is empty for code "ko"');
    const short = BUILT_IN_TABLES.short.map((row, column) => (column === 5 ? row.replace("|Takte|", "||") : row));
    expect(() => buildTexts("de", { ...BUILT_IN_TABLES, short })).toThrow('key "bar" is empty for code "de"');
    const missing = BUILT_IN_TABLES.long.replace(/^pedal\|[^\n]*\n/m, "");
    expect(tableGaps("en", { ...BUILT_IN_TABLES, long: missing })).toEqual(['text table: key "pedal" has no line (code "en")']);
  });

  test("English reads exactly as the interface quotes it", () => {
    const en = texts("en");
    expect(en).toMatchObject({
      metro: "Metronome", tap: "Tap tempo", meter: "Time signature", div: "Subdivision", sound: "Click sound",
      count: "Count-in", bar: "Bars", mic: "Listen & analyze", editor: "Rhythm editor", pad: "Tap the beat",
      set: "Setlist", preset: "Presets", pro: "Studio", stage: "Stage", boutique: "Instrument collection",
      recital: "Full-screen metronome", finish: "Metal", keep: "Save and use", wear: "Use this metronome",
      cabinet: "My collection", engrave: "Engraving", myClick: "My click", center: "On time", early: "Early",
      late: "Late", ready: "Ready", zoomArm: "Magnify pendulum and scale", exitFull: "Exit full screen",
      lock: "Lock tempo", unlock: "Unlock tempo", low: "Beginner", medium: "Intermediate", high: "Advanced",
      master: "Expert", warmUp: "Warm-up", mainSet: "Main practice", pauseTime: "Break", recap: "Review",
      repetition: "Repetitions", normal: "Standard", adaptive: "Adaptive tempo", ramp: "Speed trainer",
      gap: "Silent bars", random: "Random rests", challenge: "Rhythm game", timer: "Practice timer",
      basic: "Basic rhythms", compound: "Mixed meters", drums: "Drum grooves", lessons: "Lessons", poly: "Polyrhythm",
      expert: "Advanced", result: "Practice report", calKeep: "Keep the mic on for practice",
    });
    expect(en.calRetry).toBe("Couldn\u2019t detect five consistent clicks. Try again in a quiet place.");
    expect(en.error).toBe("Could not complete that action. Check the file or permission.");
    expect(en.clipShare).toBe("This sound is included in .veltano files and backups of saved presets.");
  });

  test("other languages translate every sentence", () => {
    const en = texts("en");
    for (const { code } of LANGUAGES.slice(1)) {
      const table = texts(code);
      const untranslated = ALL_KEYS.filter((key) => {
        const english = en[key as keyof typeof en];
        return english.includes(". ") || english.endsWith(".") ? table[key as keyof typeof table] === english : false;
      });
      expect(untranslated, code).toEqual([]);
    }
  });
});

describe("texts", () => {
  test("keeps the object until the language changes; unknown codes read English", () => {
    expect(texts("fr")).toBe(texts("fr"));
    expect(texts("fr").metro).toBe("Métronome");
    expect(texts("xx")).toEqual(texts("en"));
    expect(texts("zh-TW").metro).toBe("節拍器");
  });
});

test.each([
  ["zh-Hant-TW", "zh-TW"],
  ["zh-HK", "zh-TW"],
  ["ZH-hant", "zh-TW"],
  ["zh-TW", "zh-TW"],
  ["zh-CN", "zh"],
  ["pt-BR", "pt"],
  ["nb-NO", "en"],
  ["ja", "ja"],
  ["", "en"],
])("chooseLanguage(%j) is %j", (tag, code) => {
  expect(chooseLanguage(tag)).toBe(code);
});

test("the MIDI section has its own texts per language and falls back to English", () => {
  expect(midiTexts("en")).toEqual({
    input: "Input", output: "Output", connect: "Connect", rescan: "Rescan",
    noDevice: "Connect a MIDI device, then rescan.", outputHelp: "Output sends tempo, start and stop.",
  });
  expect(midiTexts("nb")).toEqual(midiTexts("en"));
  for (const { code } of LANGUAGES.slice(1)) expect(midiTexts(code).noDevice, code).not.toBe(midiTexts("en").noDevice);
});

test("the support section's no-mail text exists in every language and falls back to English", () => {
  expect(supportTexts("en").noMail).toBe("No e-mail program opened. Set one up on this computer and try again.");
  expect(supportTexts("nb")).toEqual(supportTexts("en"));
  for (const { code } of LANGUAGES.slice(1)) expect(supportTexts(code).noMail, code).not.toBe(supportTexts("en").noMail);
});
