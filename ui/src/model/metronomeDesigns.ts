// Metronome designs: the instrument models of the collection, their metal finishes and weight
// shapes, the engraving and the user's collection. Pure data and rules, no DOM.

export const MODELS = [
  { index: 0, key: "walnut", name: "Étude", finish: "Walnut", metal: 0, weight: 0 },
  { index: 1, key: "nocturne", name: "Nocturne", finish: "Piano Black", metal: 0, weight: 1 },
  { index: 2, key: "aube", name: "Aube", finish: "Ivory", metal: 1, weight: 2 },
] as const;

export type DesignModel = (typeof MODELS)[number];
export type DesignModelKey = DesignModel["key"];

// Rosé and Platinum are the Champagne drawing recoloured.
export const METALS = [
  { name: "Champagne", hue: 0, saturation: 1, brightness: 1 },
  { name: "Rosé", hue: -26, saturation: 0.78, brightness: 1.08 },
  { name: "Platinum", hue: 0, saturation: 0, brightness: 1.2 },
] as const;

export const WEIGHTS = ["Classico", "Deco", "Perle"] as const;

export const PRODUCT_NAME = "Veltano";

export interface Design {
  readonly model: number;
  readonly metal: number;
  readonly weight: number;
  readonly text: string;
}

const ENGRAVING_INPUT = 96;
const ENGRAVING_CLUSTERS = 10;

// A zero-width joiner inside an emoji sequence (a family, a profession) is part of one picture.
const EMOJI_JOINER = /(?<=\p{Extended_Pictographic}[\u{FE0F}\u{1F3FB}-\u{1F3FF}]?)\u200D(?=\p{Extended_Pictographic})/gu;
const INVISIBLE = /[\p{Cc}\p{Cf}\p{Cs}]/gu;
const KEPT_JOINER = "\u{E000}"; // a private-use stand-in while the other format characters go

function removeInvisible(text: string): string {
  return text.replace(EMOJI_JOINER, KEPT_JOINER).replace(INVISIBLE, "").replaceAll(KEPT_JOINER, "\u200D");
}

function firstClusters(text: string, count: number): string {
  if (typeof Intl !== "undefined" && typeof Intl.Segmenter === "function") {
    const segments = new Intl.Segmenter(undefined, { granularity: "grapheme" }).segment(text);
    let kept = "";
    let seen = 0;
    for (const { segment } of segments) {
      if (seen++ === count) break;
      kept += segment;
    }
    return kept;
  }
  return Array.from(text).slice(0, count).join("");
}

export function engravingText(value: unknown): string {
  if (typeof value !== "string") return "";
  const cleaned = removeInvisible(value.slice(0, ENGRAVING_INPUT).normalize("NFC")).replace(/\s+/gu, " ");
  return firstClusters(cleaned, ENGRAVING_CLUSTERS).trim();
}

function isChoice(value: unknown): value is 0 | 1 | 2 {
  return value === 0 || value === 1 || value === 2;
}

function field(record: unknown, name: string): unknown {
  return typeof record === "object" && record !== null ? (record as Record<string, unknown>)[name] : undefined;
}

export function designModelAt(index: unknown): DesignModel {
  return isChoice(index) ? MODELS[index] : MODELS[0];
}

export function normaliseDesign(model: unknown, record: unknown): Design {
  const chosen = designModelAt(model);
  const metal = field(record, "metal");
  const weight = field(record, "weight");
  return {
    model: chosen.index,
    metal: isChoice(metal) ? metal : chosen.metal,
    weight: isChoice(weight) ? weight : chosen.weight,
    text: engravingText(field(record, "text")),
  };
}

// A model's own look with no engraving.
export function defaultDesign(model: number): Design {
  return normaliseDesign(model, {});
}

// A stored collection keeps only entries with a valid model, each normalised.
export function normaliseCabinet(value: unknown): Design[] {
  if (!Array.isArray(value)) return [];
  return value.filter((entry) => isChoice(field(entry, "model"))).map((entry) => normaliseDesign(field(entry, "model"), entry));
}

export function sameDesign(a: Design, b: Design): boolean {
  return a.model === b.model && a.metal === b.metal && a.weight === b.weight && a.text === b.text;
}

// Saving puts the design first and drops an equal entry further down.
export function saveToCabinet(cabinet: readonly Design[], design: Design): Design[] {
  return [design, ...cabinet.filter((entry) => !sameDesign(entry, design))];
}

// Letter size on the 1024-wide drawing: wide scripts count a full unit per character.
export function engravingSize(text: string): number {
  if (text === "") return 110;
  let width = 0;
  for (const character of text) width += (character.codePointAt(0) ?? 0) > 255 ? 1 : 0.72;
  return Math.min(115, Math.floor(450 / width));
}
