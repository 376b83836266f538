// A chosen score file to a pattern; an engravable score is kept in the score store under its hash.
import { validatePattern, type Pattern } from "../model/pattern";
import { keepScore } from "../storage/scores";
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

export async function importScore(file: File): Promise<Pattern> {
  if (file.size === 0 || file.size > maxFileSize) throw new Error("score size");
  const text = await scoreText(file, file.name);
  const { pattern, order, title, engrave } = parseScore(text);
  if (!engrave) return pattern;
  const key = await keepScore(text);
  return validatePattern({ ...pattern, score: { key, title, order } });
}
