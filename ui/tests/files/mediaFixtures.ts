// Own click texts and scored patterns for the file format tests.
import { createHash } from "node:crypto";
import { defaultPattern, validatePattern, type Pattern } from "../../src/model/pattern";
import { parseScore } from "../../src/score/parseScore";
import { backward, forward, onePart } from "../score/scoreXml";

export const sha256 = (text: string) => createHash("sha256").update(text).digest("hex");

/** The click text of 16-bit samples. */
export function clickText(samples: readonly number[]): string {
  const bytes = new Uint8Array(new Int16Array(samples).buffer);
  return btoa(String.fromCharCode(...bytes));
}

/** Five samples: ten bytes, so its text ends in padding. */
export const click = clickText([12000, -8000, 4000, -2000, 1000]);

/** A pattern on the own click of `text`. */
export function clickPattern(text: string, fields: Partial<Pattern> = {}): Pattern {
  const base = defaultPattern();
  return validatePattern({ ...base, tracks: [{ ...base.tracks[0], sound: 50 }], sampleKey: sha256(text), ...fields });
}

/** Three printed bars, the first two repeated: played order 0 1 0 1 2. */
export const repeatedScore = onePart(forward, backward(), "");

/** The pattern a score import makes of `text`. */
export function scorePattern(text: string): Pattern {
  const { pattern, order, title } = parseScore(text);
  return validatePattern({ ...pattern, score: { key: sha256(text), title, order } });
}
