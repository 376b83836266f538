// The faces, sizes and characters the templates are drawn from.
import type { Template } from "./markingTypes";

const textCharacters = "0123456789/BPM";
// Bravura's time-signature digits sit at U+E080 + digit.
const musicDigits = Array.from({ length: 10 }, (_, d) => ({ char: String(d), drawn: String.fromCodePoint(0xe080 + d) }));
const textGlyphs = [...textCharacters].map((char) => ({ char, drawn: char }));

interface Face {
  readonly font: string;
  readonly glyphs: readonly { readonly char: string; readonly drawn: string }[];
}

export const templateFaces: readonly Face[] = [
  { font: "132px Bravura", glyphs: musicDigits },
  { font: '500 85px "EB Garamond"', glyphs: textGlyphs },
  { font: "500 85px Figtree", glyphs: textGlyphs },
  ...["80px serif", "bold 80px serif", "80px sans-serif", "bold 80px sans-serif", "80px monospace"].map((font) => ({
    font,
    glyphs: textGlyphs,
  })),
];

/** The Bravura digits are the music digits: kept out of text reading, used on staves. */
export function isMusicTemplate(template: Template): boolean {
  return template.font === templateFaces[0]?.font;
}

