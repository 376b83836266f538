import { engravingText } from "../../model/metronomeDesigns";

/**
 * The engraving while it is typed: sanitised like the stored text, except that one space after the
 * last word stays, so a second word can follow. The stored text is `engravingText` of this.
 */
export function typedEngraving(value: string): string {
  const clean = engravingText(value);
  if (!/\s$/u.test(value)) return clean;
  // A probe letter after the space shows whether the space would survive inside the text.
  const probe = engravingText(`${value}x`);
  return probe.length > 2 && probe.endsWith(" x") ? probe.slice(0, -1) : clean;
}
