// A MusicXML score to a pattern whose tempo map follows the piece in played order.
import type { Pattern } from "../model/pattern";
import { partMeasures, readMeasures } from "./measures";
import { playOrder } from "./playOrder";
import { safeParseScore } from "./safeParse";
import { mapPattern } from "./scoreMap";
import { firstDescendant, textContent, type XmlElement } from "./xmlTree";

export interface ParsedScore {
  readonly pattern: Pattern;
  /** For every played bar, the printed measure it comes from. */
  readonly order: readonly number[];
  readonly title: string;
  /** The score has a part list and notes, so it can be shown engraved. */
  readonly engrave: boolean;
}

const maxTitle = 128;

function scoreTitle(root: XmlElement): string {
  for (const name of ["work-title", "movement-title"]) {
    const element = firstDescendant(root, name);
    const text = element ? textContent(element).trim() : "";
    if (text !== "") {
      const cut = text.slice(0, maxTitle);
      // Never leave half of a surrogate pair at the cut.
      return /[\ud800-\udbff]$/.test(cut) ? cut.slice(0, -1) : cut;
    }
  }
  return "MusicXML";
}

export function parseScore(text: string): ParsedScore {
  const root = safeParseScore(text);
  const measures = readMeasures(partMeasures(root));
  const order = playOrder(measures);
  return {
    pattern: mapPattern(measures, order),
    order,
    title: scoreTitle(root),
    engrave: firstDescendant(root, "part-list") !== undefined && firstDescendant(root, "note") !== undefined,
  };
}
