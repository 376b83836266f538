// What the sheet-music renderer is given: the safely parsed score without multiple rests, so that
// every printed measure is drawn as a measure of its own; a long score a window of measures at a time,
// since the renderer works in one piece and a whole long score would hold the page for seconds.
import { safeParseScore } from "./safeParse";
import { childElements, isElement, serializeXml, type XmlElement, type XmlNode } from "./xmlTree";

/** Measures drawn at once; a score this long or shorter is drawn whole. */
export const WINDOW_MEASURES = 48;
/** Measures of context kept before the playing one when a new window opens. */
const WINDOW_LEAD = 4;
// What a measure's attributes set that later measures inherit, in the order MusicXML wants them.
const carriedAttributes = ["divisions", "key", "time", "staves", "part-symbol", "instruments", "clef", "staff-details", "transpose"];

function without(element: XmlElement, name: string): XmlElement {
  const children: XmlNode[] = [];
  for (const child of element.children) {
    if (!isElement(child)) children.push(child);
    else if (child.name !== name) children.push(without(child, name));
  }
  return { ...element, children };
}

/** The score to engrave; fails with "xml" as the safe parse does. */
export function engravingSource(text: string): XmlElement {
  return without(safeParseScore(text), "multiple-rest");
}

export function measureCount(root: XmlElement): number {
  return childElements(childElements(root, "part")[0] ?? root, "measure").length;
}

/** The first measure of the window that shows `measure`: the current window while it still does. */
export function windowStart(measure: number, count: number, current: number): number {
  if (count <= WINDOW_MEASURES || (measure >= current && measure < current + WINDOW_MEASURES)) return current;
  return Math.max(0, Math.min(measure - WINDOW_LEAD, count - WINDOW_MEASURES));
}

/** The attributes in force at the start of measure `from`: the latest of each kind (each clef by its number). */
function attributesBefore(measures: readonly XmlElement[], from: number): XmlElement {
  const latest = new Map<string, XmlElement>();
  for (const measure of measures.slice(0, from)) {
    for (const attributes of childElements(measure, "attributes")) {
      for (const child of childElements(attributes)) {
        if (!carriedAttributes.includes(child.name)) continue;
        const number = child.attributes.get("number");
        latest.set(number === undefined ? child.name : `${child.name} ${number}`, child);
      }
    }
  }
  const children = carriedAttributes.flatMap((name) => [...latest].filter(([key]) => key.split(" ")[0] === name).map(([, element]) => element));
  return { name: "attributes", attributes: new Map(), children };
}

function windowOfPart(part: XmlElement, from: number): XmlElement {
  const measures = childElements(part, "measure");
  const [first, ...rest] = measures.slice(from, from + WINDOW_MEASURES);
  if (!first) return { ...part, children: [] };
  const opening = from > 0 ? { ...first, children: [attributesBefore(measures, from), ...first.children] } : first;
  return { ...part, children: [opening, ...rest] };
}

/** XML text with a declaration (the renderer takes short texts for addresses): the measures from `from` on, up to a window. */
export function engravingText(root: XmlElement, from = 0): string {
  const whole = measureCount(root) <= WINDOW_MEASURES;
  const children = whole ? root.children : root.children.map((node) => (isElement(node) && node.name === "part" ? windowOfPart(node, from) : node));
  return `<?xml version="1.0" encoding="UTF-8"?>` + serializeXml({ ...root, children });
}

/** 0.74 below 470 px of width, 0.86 below 760 px, else 1. */
export function engravingZoom(width: number): number {
  return width < 470 ? 0.74 : width < 760 ? 0.86 : 1;
}
