// What the sheet-music renderer is given: the safely parsed score without multiple rests, so that
// every printed measure is drawn as a measure of its own.
import { safeParseScore } from "./safeParse";
import { isElement, serializeXml, type XmlElement, type XmlNode } from "./xmlTree";

function without(element: XmlElement, name: string): XmlElement {
  const children: XmlNode[] = [];
  for (const child of element.children) {
    if (!isElement(child)) children.push(child);
    else if (child.name !== name) children.push(without(child, name));
  }
  return { ...element, children };
}

/** The score as XML text with a declaration (the renderer takes other short texts for addresses). */
export function engravingText(text: string): string {
  return `<?xml version="1.0" encoding="UTF-8"?>` + serializeXml(without(safeParseScore(text), "multiple-rest"));
}

/** 0.74 below 470 px of width, 0.86 below 760 px, else 1. */
export function engravingZoom(width: number): number {
  return width < 470 ? 0.74 : width < 760 ? 0.86 : 1;
}
