import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { loadPattern, storePattern } from "../../src/storage/currentPattern";
import { loadPresets, presetName, storedPresetList, storePresets, type Preset } from "../../src/storage/presets";
import { defaultSettings, loadSettings, storedSettingsChange, storeSettings } from "../../src/storage/settings";
import { readStored, writeStored } from "../../src/storage/stored";
import { MemoryStorage } from "./memoryStorage";

let storage: MemoryStorage;

beforeEach(() => {
  storage = new MemoryStorage();
  vi.stubGlobal("localStorage", storage);
  vi.stubGlobal("navigator", { language: "pt-BR" });
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("readStored and writeStored", () => {
  test.each([
    ["a missing key", undefined],
    ["a null value", "null"],
    ["unreadable text", "{not json"],
  ])("%s gives the fallback", (_, text) => {
    if (text !== undefined) storage.setItem("veltano.thing", text);
    expect(readStored("thing", "fallback")).toBe("fallback");
  });

  test("a value written is read back under the prefixed key", () => {
    writeStored("thing", { a: [1, 2] });
    expect(storage.getItem("veltano.thing")).toBe('{"a":[1,2]}');
    expect(readStored("thing", null)).toEqual({ a: [1, 2] });
  });

  test("a storage that fails to read gives the fallback, one that refuses a write throws", () => {
    vi.stubGlobal("localStorage", {
      getItem: () => {
        throw new DOMException("denied", "SecurityError");
      },
    });
    expect(readStored("thing", 7)).toBe(7);
    vi.stubGlobal("localStorage", storage);
    storage.refuse = true;
    expect(() => writeStored("thing", 1)).toThrow(/quota/);
  });
});

describe("settings", () => {
  test('{ "theme": "Night" } stored gives every other field at its default, the language from the system', () => {
    storage.setItem("veltano.settings", '{"theme":"Night"}');
    expect(loadSettings()).toEqual({ ...defaultSettings(), theme: "Night" });
    expect(loadSettings().lang).toBe("pt");
    expect(Object.keys(loadSettings()).sort()).toEqual(
      ["a4", "accuracy", "goal", "headphones", "instrument", "lang", "minutes", "showBeat", "textSize", "theme", "vibrate"].sort(),
    );
  });

  const pedals = (start: number, stop: number, next: number, previous: number) => ({ start, stop, next, previous });
  // Per field: the values at its limits that are kept, and the first values beyond them that fall back.
  test.each<[string, unknown[], unknown[]]>([
    ["lang", ["en", "pt"], ["xx", 7]],
    ["theme", ["Night"], ["Plaid", null]],
    ["textSize", [100, 150], [120, 99, 151, "100"]],
    ["showBeat", [true, false], ["yes", 1]],
    ["instrument", ["Piano", "Voice"], ["Banjo"]],
    ["minutes", [5, 30], [4, 15, 31]],
    ["goal", [10, 400, 140.1], [9.9, 400.1, 140.05, "140"]],
    ["accuracy", [50, 100], [49, 101, 90.5, "90"]],
    ["a4", [415, 466, 440.5], [414.9, 466.1, 1e3, "440"]],
    ["vibrate", [true], ["no"]],
    ["headphones", [true], [0]],
    ["pedals", [pedals(0, 119, 1, 2)], [pedals(0, 120, 1, 2), pedals(-1, 1, 2, 3), pedals(1, 1, 2, 3), pedals(1, 2, 3, 4.5)]],
    ["intervals", [{ bpm: 100, bars: 8, times: 3, rest: 15 }], ["8", [8]]],
  ])("stored %s keeps its limits and falls back beyond them", (field, kept, refused) => {
    const readBack = (value: unknown): unknown => {
      storage.setItem("veltano.settings", JSON.stringify({ [field]: value }));
      return (loadSettings() as unknown as Record<string, unknown>)[field];
    };
    const fallback = (defaultSettings() as unknown as Record<string, unknown>)[field];
    expect(kept.map(readBack)).toEqual(kept);
    expect(refused.map(readBack)).toEqual(refused.map(() => fallback));
  });

  test("damaged fields take their defaults, designs are normalised and unknown fields are carried", () => {
    const stored = {
      lang: "xx",
      theme: "Plaid",
      textSize: 120,
      goal: 140.05,
      accuracy: 95,
      pedals: { start: 1, stop: 1, next: 2, previous: 3 },
      design: { model: 2, metal: 7, text: "  Hi  " },
      cabinet: [{ model: 5 }, { model: 1 }],
      latency: 0.012,
    };
    storage.setItem("veltano.settings", JSON.stringify(stored));
    const settings = loadSettings() as unknown as Record<string, unknown>;
    expect(settings).toMatchObject({ lang: "pt", theme: "Ivory", textSize: 100, goal: 140, accuracy: 95, latency: 0.012 });
    expect(settings["pedals"]).toBeUndefined();
    expect(settings["design"]).toEqual({ model: 2, metal: 1, weight: 2, text: "Hi" });
    expect(settings["cabinet"]).toEqual([{ model: 1, metal: 0, weight: 1, text: "" }]);
  });

  test("the whole record is stored; a refused write throws and leaves the stored record", () => {
    const night = { ...defaultSettings(), theme: "Night" as const };
    storeSettings(night);
    expect(JSON.parse(storage.getItem("veltano.settings") ?? "")).toEqual(night);
    storage.refuse = true;
    expect(() => storeSettings({ ...night, theme: "Wood" })).toThrow();
    expect(loadSettings().theme).toBe("Night");
  });
});

describe("changes that become current only once stored", () => {
  test("a settings change is laid over the record and stored whole; a refusal gives null and stores nothing", () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const current = { ...defaultSettings(), theme: "Night" as const };
    const next = storedSettingsChange(current, { textSize: 130 });
    expect(next).toEqual({ ...current, textSize: 130 });
    expect(loadSettings()).toEqual(next);
    storage.refuse = true;
    expect(storedSettingsChange(current, { theme: "Wood" })).toBeNull();
    expect(loadSettings()).toEqual(next);
    expect(console.warn).toHaveBeenCalledWith("QuotaExceededError", expect.any(String));
  });

  test("a preset list is current only when stored", () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const list: Preset[] = [{ name: "One", p: defaultPattern(), id: "1" }];
    expect(storedPresetList(list)).toBe(true);
    storage.refuse = true;
    expect(storedPresetList([])).toBe(false);
    expect(loadPresets()).toEqual(list);
  });
});

describe("presets", () => {
  test("names: trimmed, 1 to 55 characters", () => {
    expect(presetName("   ")).toBeNull();
    expect(presetName("  Waltz ")).toBe("Waltz");
    expect(presetName("x".repeat(55))).toBe("x".repeat(55));
    expect(presetName("x".repeat(56))).toBeNull();
  });

  test("the stored list keeps its order and drops damaged entries", () => {
    const good = { name: "Waltz", p: { ...defaultPattern(), groups: [3], tracks: [{ steps: [2, 1, 1], sound: 50, gain: 0.9 }] }, id: "a" };
    const list = [
      good,
      { name: " ", p: defaultPattern(), id: "b" },
      { name: "Bad tempo", p: { ...defaultPattern(), bpm: 120.05 }, id: "c" },
      { name: "No id", p: defaultPattern() },
      "junk",
      { name: "Last", p: defaultPattern(), id: "d" },
    ];
    storage.setItem("veltano.presets", JSON.stringify(list));
    const loaded = loadPresets();
    expect(loaded.map((preset) => preset.id)).toEqual(["a", "d"]);
    // Without a sample key the own click falls back to the first built-in click.
    expect(loaded[0]?.p.tracks[0]?.sound).toBe(0);
  });

  test("nothing stored, or not a list, gives an empty list; a refused write throws", () => {
    expect(loadPresets()).toEqual([]);
    storage.setItem("veltano.presets", '{"0":1}');
    expect(loadPresets()).toEqual([]);
    storage.refuse = true;
    expect(() => storePresets([])).toThrow();
  });
});

describe("current pattern", () => {
  test("a stored pattern is validated; anything invalid gives the default pattern", () => {
    const waltz: Pattern = { ...defaultPattern(), bpm: 96.5, groups: [3], tracks: [{ steps: [2, 1, 1], sound: 3, gain: 0.5 }] };
    storePattern(waltz);
    expect(loadPattern()).toEqual(waltz);
    for (const text of ['{"bpm":120}', "[]", "{oops", JSON.stringify({ ...waltz, bpm: 120.05 })]) {
      storage.setItem("veltano.pattern", text);
      expect(loadPattern()).toEqual(defaultPattern());
    }
  });
});
