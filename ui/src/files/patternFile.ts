// The pattern file: one pattern's own fields with the media it needs.
import { withoutPrototypeMembers } from "../model/ownFields";
import { validatePattern, type Pattern } from "../model/pattern";
import { packMedia, storeMedia } from "./media";

export function writePatternFile(pattern: Pattern): Promise<string> {
  return packMedia(pattern as unknown as Record<string, unknown>, [pattern]);
}

/** The pattern of a file's text; its own click and score are checked and stored. */
export async function readPatternFile(text: string): Promise<Pattern> {
  const value: unknown = JSON.parse(text, withoutPrototypeMembers);
  if (typeof value !== "object" || value === null || Array.isArray(value)) throw new Error("invalid");
  const { clicks, sources, ...fields } = value as Record<string, unknown>;
  // Checked before anything is stored, so a file that fails leaves the store as it was.
  const pattern = validatePattern(fields);
  await storeMedia({ clicks, sources }, [pattern]);
  return pattern;
}
