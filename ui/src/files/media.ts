// Own clicks and imported scores travel inside backups, pattern and assignment files as texts under
// their content keys; every text is checked against its key when a file is read.
import { ownEntry } from "../model/ownFields";
import type { Pattern } from "../model/pattern";
import { isClickText } from "../practice/clickText";
import { parseScore } from "../score/parseScore";
import { contentKey } from "../storage/contentKey";
import { clickKey } from "../storage/keys";
import { getScore, putScore } from "../storage/scores";

type Fields = Record<string, unknown>;

function sampleKeys(patterns: readonly Pattern[]): Set<string> {
  const keys = new Set<string>();
  for (const pattern of patterns) if (typeof pattern.sampleKey === "string") keys.add(pattern.sampleKey);
  return keys;
}

/** Every score key with the played orders of the patterns that refer to it. */
function scoreOrders(patterns: readonly Pattern[]): Map<string, (readonly number[])[]> {
  const orders = new Map<string, (readonly number[])[]>();
  for (const { score } of patterns) {
    if (!score) continue;
    const list = orders.get(score.key) ?? [];
    list.push(score.order);
    orders.set(score.key, list);
  }
  return orders;
}

async function checkedClick(key: string, text: unknown): Promise<string> {
  if (!isClickText(text) || (await contentKey(text)) !== key) throw new Error("Invalid click sample");
  return text;
}

function playedOrder(text: string): readonly number[] {
  try {
    return parseScore(text).order;
  } catch {
    // A score that no longer parses cannot give the order its patterns were made from.
    throw new Error("order");
  }
}

const sameOrder = (a: readonly number[], b: readonly number[]) => a.length === b.length && a.every((measure, index) => measure === b[index]);

const section = (value: unknown): Fields => (typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Fields) : {});

/** The object's own fields followed by `clicks` and `sources` for the patterns, as JSON text. */
export async function packMedia(object: Fields, patterns: readonly Pattern[]): Promise<string> {
  const clicks: Record<string, string> = {};
  for (const key of sampleKeys(patterns)) clicks[key] = await checkedClick(key, await getScore(clickKey(key)));
  const sources: Record<string, string> = {};
  for (const key of scoreOrders(patterns).keys()) sources[key] = await getScore(key);
  const { clicks: _clicks, sources: _sources, ...fields } = object;
  return JSON.stringify({
    ...fields,
    ...(Object.keys(clicks).length > 0 ? { clicks } : {}),
    ...(Object.keys(sources).length > 0 ? { sources } : {}),
  });
}

/** Checks the media a read file carries for its (validated) patterns, then stores them; on any failure nothing is stored. */
export async function storeMedia(object: Fields, patterns: readonly Pattern[]): Promise<void> {
  const clicks = section(object["clicks"]);
  const sources = section(object["sources"]);
  const writes: [string, string][] = [];
  for (const key of sampleKeys(patterns)) writes.push([clickKey(key), await checkedClick(key, ownEntry(clicks, key))]);
  for (const [key, orders] of scoreOrders(patterns)) {
    const text = ownEntry(sources, key);
    if (text === undefined) {
      await getScore(key);
      continue;
    }
    if (typeof text !== "string" || (await contentKey(text)) !== key) throw new Error("score checksum");
    const order = playedOrder(text);
    if (!orders.every((wanted) => sameOrder(wanted, order))) throw new Error("order");
    writes.push([key, text]);
  }
  for (const [key, text] of writes) await putScore(key, text);
}
