// A compressed MusicXML file: its container.xml names the one score file inside.
import { hasUnsafeConstruct } from "./safeParse";
import { childElements, parseXml, type XmlElement } from "./xmlTree";
import { INVALID_CONTAINER, zipText } from "./zipText";

const CONTAINER = "META-INF/container.xml";
const MUSICXML_TYPE = "application/vnd.recordare.musicxml+xml";
const maxContainer = 65_536;
const maxRootFile = 12_000_000;

function fail(): never {
  throw new Error(INVALID_CONTAINER);
}

function rootFilePath(text: string): string {
  if (hasUnsafeConstruct(text)) fail();
  let root: XmlElement;
  try {
    root = parseXml(text);
  } catch {
    fail();
  }
  const rootFiles = childElements(root, "rootfiles");
  if (root.name !== "container" || rootFiles.length !== 1) fail();
  const first = childElements(rootFiles[0]!)[0];
  const mediaType = first?.attributes.get("media-type");
  const path = first?.attributes.get("full-path");
  if (first?.name !== "rootfile" || (mediaType !== undefined && mediaType !== MUSICXML_TYPE) || path === undefined) fail();
  return path;
}

/** The MusicXML text of a compressed container. */
export function unpackScore(bytes: Uint8Array): string {
  const read = zipText(bytes);
  return read(rootFilePath(read(CONTAINER, maxContainer)), maxRootFile);
}
