// The only way score text is parsed: size and construct checks first, then the strict parser.
import { hasInternalSubset } from "./internalSubset";
import { descendants, parseXml, type XmlElement } from "./xmlTree";

const maxScoreText = 3_000_000;

const entityDeclaration = /<!entity/i;
const styleSheet = /<\?xml-stylesheet/i;
const forbidden = new Set(["script", "image", "link", "iframe", "object", "foreignObject"]);

const localName = (name: string) => name.slice(name.indexOf(":") + 1);

function unsafeElement(element: XmlElement): boolean {
  const name = localName(element.name);
  if (forbidden.has(name)) return true;
  return name === "bookmark" && [...element.attributes.keys()].some((key) => localName(key) === "href");
}

/** A document type with an internal subset, an entity declaration or a style-sheet instruction. */
export function hasUnsafeConstruct(text: string): boolean {
  return hasInternalSubset(text) || entityDeclaration.test(text) || styleSheet.test(text);
}

/** The score's element tree, refusing anything that could reach outside the text; fails with "xml". */
export function safeParseScore(text: string): XmlElement {
  if (text.length > maxScoreText || hasUnsafeConstruct(text)) {
    throw new Error("xml");
  }
  let root: XmlElement;
  try {
    root = parseXml(text);
  } catch {
    throw new Error("xml");
  }
  if (root.name !== "score-partwise") throw new Error("xml");
  for (const element of descendants(root)) if (unsafeElement(element)) throw new Error("xml");
  return root;
}
