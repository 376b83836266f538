// A plain element tree of an XML text, the same in the browser and in Node. The strict parser stops
// at the first well-formedness error; it knows only the predefined entities and never reads a DTD.
import { SaxesParser } from "saxes";

// Deeper nesting is refused: no score comes near it, and readers of the tree (its text, its
// serialisation for the engraver) recurse once per level.
export const maxDepth = 256;

export interface XmlElement {
  readonly name: string;
  readonly attributes: ReadonlyMap<string, string>;
  readonly children: readonly XmlNode[];
}
export type XmlNode = XmlElement | string;

interface OpenElement {
  readonly name: string;
  readonly attributes: Map<string, string>;
  readonly children: XmlNode[];
}

/** The root element of the text; throws on any parse error and on elements nested deeper than maxDepth. */
export function parseXml(text: string): XmlElement {
  const parser = new SaxesParser({ xmlns: false });
  const stack: OpenElement[] = [];
  let root: OpenElement | null = null;
  // The first error ends the parse: the parser would go on through the rest, reporting every
  // character of a long malformed tail at great cost.
  parser.on("error", (error) => {
    throw error;
  });
  parser.on("opentag", (tag) => {
    if (stack.length >= maxDepth) throw new Error("depth");
    const element: OpenElement = { name: tag.name, attributes: new Map(Object.entries(tag.attributes)), children: [] };
    const parent = stack[stack.length - 1];
    if (parent) parent.children.push(element);
    else root = element;
    stack.push(element);
  });
  parser.on("closetag", () => void stack.pop());
  const addText = (value: string) => stack[stack.length - 1]?.children.push(value);
  parser.on("text", addText);
  parser.on("cdata", addText);
  parser.write(text).close();
  if (root === null) throw new Error("no root element");
  return root;
}

export const isElement = (node: XmlNode): node is XmlElement => typeof node !== "string";

/** Direct child elements, all or of one name. */
export function childElements(parent: XmlElement, name?: string): XmlElement[] {
  return parent.children.filter((node): node is XmlElement => isElement(node) && (name === undefined || node.name === name));
}

export function firstChild(parent: XmlElement, name: string): XmlElement | undefined {
  return parent.children.find((node): node is XmlElement => isElement(node) && node.name === name);
}

/** The first element of that name below parent, in document order. */
export function firstDescendant(parent: XmlElement, name: string): XmlElement | undefined {
  for (const element of descendants(parent)) if (element.name === name) return element;
  return undefined;
}

/** Every element below parent (not parent itself), in document order; no recursion, so any depth works. */
export function* descendants(parent: XmlElement): Generator<XmlElement> {
  const pending: XmlNode[] = [...parent.children].reverse();
  for (let node = pending.pop(); node !== undefined; node = pending.pop()) {
    if (!isElement(node)) continue;
    yield node;
    for (let k = node.children.length - 1; k >= 0; k -= 1) pending.push(node.children[k]!);
  }
}

export function textContent(node: XmlNode): string {
  return isElement(node) ? node.children.map(textContent).join("") : node;
}

/** The trimmed text of the first child of that name, or undefined when there is none. */
export function childText(parent: XmlElement, name: string): string | undefined {
  const child = firstChild(parent, name);
  return child ? textContent(child).trim() : undefined;
}

const escapes: Readonly<Record<string, string>> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" };
const escape = (value: string) => value.replace(/[&<>"]/g, (character) => escapes[character] ?? character);

/** The tree as XML text (without declaration or document type). */
export function serializeXml(node: XmlNode): string {
  if (!isElement(node)) return escape(node);
  const attributes = [...node.attributes].map(([key, value]) => ` ${key}="${escape(value)}"`).join("");
  if (node.children.length === 0) return `<${node.name}${attributes}/>`;
  return `<${node.name}${attributes}>${node.children.map(serializeXml).join("")}</${node.name}>`;
}
