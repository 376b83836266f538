// A chosen score file to a pattern; an engravable score is referred to by its hash, and its text is
// handed back for the score store, written only once the caller keeps the pattern.
import { withScore, type Pattern } from "../model/pattern";
import { contentKey } from "../storage/contentKey";
import { maxFileSize } from "./fileSize";
import { parseScore } from "./parseScore";

async function scoreText(file: Blob, name: string): Promise<string> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (name.toLowerCase().endsWith(".mxl") || (bytes[0] === 0x50 && bytes[1] === 0x4b)) {
    // The container reader and its inflater are only needed for compressed files.
    const { unpackScore } = await import("./unpackScore");
    return unpackScore(bytes);
  }
  return new TextDecoder().decode(bytes);
}

export interface ImportedScore {
  readonly pattern: Pattern;
  /** The score text to store under the pattern's score key, null when nothing is engraved. */
  readonly text: string | null;
}

export async function importScore(file: File): Promise<ImportedScore> {
  if (file.size === 0 || file.size > maxFileSize) throw new Error("score size");
  const text = await scoreText(file, file.name);
  // The parsed pattern is checked already; the reference to its text is all that is new.
  const { pattern, order, title, engrave } = parseScore(text);
  if (!engrave) return { pattern, text: null };
  const key = await contentKey(text);
  return { pattern: withScore(pattern, { key, title, order }), text };
}
