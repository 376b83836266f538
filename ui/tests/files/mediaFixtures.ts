// Patterns on an own click or a score for the file format tests in Node.
import { createHash } from "node:crypto";
import { defaultPattern, validatePattern, type Pattern } from "../../src/model/pattern";
import { parseScore } from "../../src/score/parseScore";

export { click, clickText, repeatedScore } from "./mediaTexts";

export const sha256 = (text: string) => createHash("sha256").update(text).digest("hex");

/** A pattern on the own click of `text`. */
export function clickPattern(text: string, fields: Partial<Pattern> = {}): Pattern {
  const base = defaultPattern();
  return validatePattern({ ...base, tracks: [{ ...base.tracks[0], sound: 50 }], sampleKey: sha256(text), ...fields });
}

/** The pattern a score import makes of `text`. */
export function scorePattern(text: string): Pattern {
  const { pattern, order, title } = parseScore(text);
  return validatePattern({ ...pattern, score: { key: sha256(text), title, order } });
}
