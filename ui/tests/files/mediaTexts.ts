// Own click texts and a score text for the file format tests, in Node and in the browser alike.
import { backward, forward, onePart } from "../score/scoreXml";

/** The click text of 16-bit samples. */
export function clickText(samples: readonly number[]): string {
  const bytes = new Uint8Array(new Int16Array(samples).buffer);
  return btoa(String.fromCharCode(...bytes));
}

/** Five samples: ten bytes, so its text ends in padding. */
export const click = clickText([12000, -8000, 4000, -2000, 1000]);

/** Three printed bars, the first two repeated: played order 0 1 0 1 2. */
export const repeatedScore = onePart(forward, backward(), "");
