import { INSTRUMENTS } from "./instruments";
import {
  basicRows,
  compoundGroupings,
  drumRows,
  expertGroupings,
  instrumentRows,
  lessonRows,
  type TwoPartRow,
} from "./catalogueTables";
import { defaultPattern } from "./defaults";
import type { Pattern, Track } from "./types";

export type CatalogueKind = "basic" | "compound" | "drums" | "instrument" | "lessons" | "poly" | "expert" | "preset";

export const catalogueSizes: Readonly<Record<CatalogueKind, number>> = {
  basic: 100,
  compound: 100,
  drums: 200,
  instrument: 200,
  lessons: 300,
  poly: 50,
  expert: 50,
  preset: 100,
};

export const catalogueKinds = Object.keys(catalogueSizes) as readonly CatalogueKind[];

/** English texts of the language keys the titles use. */
export const catalogueTexts: Readonly<Record<string, string>> = {
  basic: "Basic rhythms",
  compound: "Mixed meters",
  drums: "Drum grooves",
  instrument: "Instrument",
  lessons: "Lessons",
  poly: "Polyrhythm",
  expert: "Advanced",
  preset: "Presets",
  low: "Beginner",
  medium: "Intermediate",
  high: "Advanced",
  master: "Expert",
  chapter: "Chapter",
};

const levelKeys = ["low", "medium", "high", "master"] as const;

const digits = (text: string): number[] => [...text].map(Number);
const track = (steps: string, sound: number, gain = 0.9): Track => ({ steps: digits(steps), sound, gain });

function isCatalogueKind(kind: unknown): kind is CatalogueKind {
  return typeof kind === "string" && Object.hasOwn(catalogueSizes, kind);
}

/** The entry name checked: a known kind and a whole index inside it. */
function entryName(kind: unknown, index: unknown): readonly [CatalogueKind, number] {
  if (!isCatalogueKind(kind)) throw new Error("catalogue");
  if (typeof index !== "number" || !Number.isInteger(index) || index < 0 || index >= catalogueSizes[kind]) {
    throw new Error("catalogue");
  }
  return [kind, index];
}

function pick<T>(list: readonly T[], index: number): T {
  const item = list[index];
  if (item === undefined) throw new Error("catalogue");
  return item;
}

/** A pattern with one first half and one second half of a two-part row. */
function twoPart(row: TwoPartRow, first: number, second: number, bpm: number): Partial<Pattern> {
  const fields: Partial<Pattern> = {
    groups: digits(row.grouping),
    den: row.den,
    bpm,
    tracks: [track(pick(row.first, first) + pick(row.second, second), row.sound)],
  };
  return {
    ...fields,
    ...(row.div === undefined ? {} : { div: row.div }),
    ...(row.swing === undefined ? {} : { swing: row.swing }),
  };
}

function basicLike(rows: readonly TwoPartRow[], index: number): Partial<Pattern> {
  const row = pick(rows, Math.floor(index / 20));
  const k = index % 20;
  return twoPart(row, Math.floor(k / 4), k % 4, row.bpm + 4 * Math.floor(k / 4));
}

function lesson(index: number): Partial<Pattern> {
  const row = pick(lessonRows, Math.floor(index / 25));
  const k = index % 25;
  return { ...twoPart(row, Math.floor(k / 5), k % 5, row.bpm + 2 * k), mode: "challenge", end: 8 };
}

function drumGroove(index: number): Partial<Pattern> {
  const row = pick(drumRows, Math.floor(index / 20));
  const k = index % 20;
  const shuffle = row.snare.length === 12;
  return {
    groups: shuffle ? [3, 3, 3, 3] : [4, 4, 4, 4],
    den: shuffle ? 8 : 16,
    unit: shuffle ? 1.5 : 1,
    bpm: row.bpm,
    tracks: [
      track(pick(row.hats, Math.floor(k / 4)), 25, 0.52),
      track(row.snare, 30, 0.72),
      track(pick(row.kicks, k % 4), 35, 0.92),
    ],
  };
}

const groupFigures: readonly ((group: number, size: 2 | 3) => string)[] = [
  (_, size) => (size === 2 ? "21" : "211"),
  (_, size) => (size === 2 ? "20" : "201"),
  (_, size) => (size === 2 ? "21" : "210"),
  (group, size) => (group === 0 ? (size === 2 ? "20" : "200") : size === 2 ? "12" : "112"),
  (group, size) => (group % 2 === 0 ? (size === 2 ? "20" : "210") : size === 2 ? "01" : "011"),
];

function mixedMeter(index: number, expert: boolean): Partial<Pattern> {
  const groups = digits(pick(expert ? expertGroupings : compoundGroupings, Math.floor(index / 5)));
  const v = index % 5;
  const figure = pick(groupFigures, v);
  const steps = groups.map((size, group) => figure(group, size === 2 ? 2 : 3)).join("");
  return {
    groups,
    den: expert || steps.length > 11 ? 16 : 8,
    bpm: (expert ? 88 : 68) + 6 * v,
    tracks: [track(steps, expert ? 10 : 0)],
    ...(expert && v === 4 ? { div: 2 } : {}),
  };
}

const greatestDivisor = (a: number, b: number): number => (b === 0 ? a : greatestDivisor(b, a % b));

/** The catalogue's fifty polyrhythms, also the editor's polyrhythm menu. */
export const polyRatios: readonly string[] = (() => {
  const ratios = ["3:2", "4:3", "5:4", "7:5"];
  for (let a = 3; a <= 16 && ratios.length < 50; a += 1) {
    for (let b = a - 1; b >= 2 && ratios.length < 50; b -= 1) {
      const ratio = `${a}:${b}`;
      if (greatestDivisor(a, b) === 1 && !ratios.includes(ratio)) ratios.push(ratio);
    }
  }
  return ratios;
})();

function polyrhythm(index: number): Partial<Pattern> {
  const poly = pick(polyRatios, index);
  const b = Number(poly.split(":")[1]);
  return {
    groups: [b],
    den: 4,
    bpm: 60 + 4 * Math.floor(index / 5),
    tracks: [track("2" + "1".repeat(b - 1), 0)],
    poly,
  };
}

const presetSources: readonly (readonly [CatalogueKind, number])[] = [
  ["basic", 5],
  ["compound", 5],
  ["drums", 10],
  ["instrument", 10],
  ["lessons", 15],
];

function preset(index: number): Partial<Pattern> {
  const [kind, step] = pick(presetSources, Math.floor(index / 20));
  const source = catalogue(kind, (index % 20) * step + (kind === "lessons" ? 4 : 0));
  const tracks =
    kind === "drums"
      ? source.tracks
      : source.tracks.map((entry, position) => (position === 0 ? { ...entry, sound: index % 50 } : entry));
  return { ...source, count: 1, mode: "normal", end: 0, tracks };
}

function entryFields(kind: CatalogueKind, index: number): Partial<Pattern> {
  switch (kind) {
    case "basic":
      return basicLike(basicRows, index);
    case "instrument":
      return basicLike(instrumentRows, index);
    case "lessons":
      return lesson(index);
    case "drums":
      return drumGroove(index);
    case "compound":
      return mixedMeter(index, false);
    case "expert":
      return mixedMeter(index, true);
    case "poly":
      return polyrhythm(index);
    case "preset":
      return preset(index);
  }
}

/** Entry `index` of a kind: the default pattern with the entry's fields laid over it. */
export function catalogue(kindName: unknown, entry: unknown): Pattern {
  const [kind, index] = entryName(kindName, entry);
  return { ...defaultPattern(), ...entryFields(kind, index) };
}

/** The entry's name in lists; `text` gives the current language's text for a key. */
export function entryTitle(
  kindName: unknown,
  entry: unknown,
  text: (key: string) => string = (key) => catalogueTexts[key] ?? key,
): string {
  const [kind, index] = entryName(kindName, entry);
  switch (kind) {
    case "drums":
      return pick(drumRows, Math.floor(index / 20)).style;
    case "instrument":
      return pick(INSTRUMENTS, Math.floor(index / 20));
    case "lessons":
      return `${text(pick(levelKeys, Math.floor(index / 75)))} · ${text("chapter")} ${1 + Math.floor(index / 25)}`;
    default:
      return text(kind);
  }
}
