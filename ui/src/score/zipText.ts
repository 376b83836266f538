// The strict reader of a compressed MusicXML container: every structure is checked against the
// others before a byte of an entry is used, and any doubt is "Invalid compressed MusicXML".
import { crc32 } from "./crc32";
import { maxFileSize } from "./fileSize";
import { inflateExact } from "./inflateExact";

export const INVALID_CONTAINER = "Invalid compressed MusicXML";
const maxEntries = 1024;
const maxNameLength = 4096;
const END_RECORD = 0x06054b50;
const CENTRAL = 0x02014b50;
const LOCAL = 0x04034b50;
// Bits 1 and 2 (deflate options), 3 (sizes after the data) and 11 (UTF-8 names); never 0 (encryption).
const allowedFlags = 0b1000_0000_1110;
const DESCRIPTOR_FLAG = 0b1000;

export type ZipReader = (name: string, limit: number) => string;

interface Entry {
  readonly nameBytes: Uint8Array;
  readonly flags: number;
  readonly method: number;
  readonly crc: number;
  readonly compressed: number;
  readonly size: number;
  readonly local: number;
}

function fail(): never {
  throw new Error(INVALID_CONTAINER);
}
const strictUtf8 = new TextDecoder("utf-8", { fatal: true });

function decodeText(bytes: Uint8Array): string {
  try {
    return strictUtf8.decode(bytes);
  } catch {
    return fail();
  }
}

const unsafeCharacter = /[\\:\u0000-\u001f\u007f-\u009f]/;

/** A relative path of non-empty parts, none "." or ".."; a folder may end in one "/". */
export function isSafeName(name: string): boolean {
  if (name.length === 0 || name.length > maxNameLength || unsafeCharacter.test(name)) return false;
  const parts = (name.endsWith("/") ? name.slice(0, -1) : name).split("/");
  return parts.every((part) => part !== "" && part !== "." && part !== "..");
}

function findEndRecord(view: DataView): number {
  const last = view.byteLength - 22;
  for (let at = last; at >= Math.max(0, last - 65535); at -= 1) {
    if (view.getUint32(at, true) === END_RECORD && at + 22 + view.getUint16(at + 20, true) === view.byteLength) return at;
  }
  return fail();
}

function readDirectory(bytes: Uint8Array, view: DataView): { entries: Map<string, Entry>; start: number } {
  const end = findEndRecord(view);
  const count = view.getUint16(end + 10, true);
  const size = view.getUint32(end + 12, true);
  const start = view.getUint32(end + 16, true);
  if (view.getUint16(end + 4, true) !== 0 || view.getUint16(end + 6, true) !== 0) fail();
  if (count < 1 || count > maxEntries || view.getUint16(end + 8, true) !== count || start + size !== end) fail();
  const entries = new Map<string, Entry>();
  let at = start;
  for (let k = 0; k < count; k += 1) {
    if (at + 46 > end || view.getUint32(at, true) !== CENTRAL || view.getUint16(at + 34, true) !== 0) fail();
    const nameLength = view.getUint16(at + 28, true);
    const next = at + 46 + nameLength + view.getUint16(at + 30, true) + view.getUint16(at + 32, true);
    if (nameLength < 1 || nameLength > maxNameLength || next > end) fail();
    const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
    const name = decodeText(nameBytes);
    if (!isSafeName(name) || entries.has(name)) fail();
    entries.set(name, {
      nameBytes,
      flags: view.getUint16(at + 8, true),
      method: view.getUint16(at + 10, true),
      crc: view.getUint32(at + 16, true),
      compressed: view.getUint32(at + 20, true),
      size: view.getUint32(at + 24, true),
      local: view.getUint32(at + 42, true),
    });
    at = next;
  }
  if (at !== end) fail();
  return { entries, start };
}

const sameBytes = (a: Uint8Array, b: Uint8Array) => a.length === b.length && a.every((byte, k) => byte === b[k]);

function entryData(bytes: Uint8Array, view: DataView, entry: Entry, directory: number): Uint8Array {
  const at = entry.local;
  if (at + 30 > directory || view.getUint32(at, true) !== LOCAL) fail();
  if (view.getUint16(at + 6, true) !== entry.flags || view.getUint16(at + 8, true) !== entry.method) fail();
  const described = (entry.flags & DESCRIPTOR_FLAG) !== 0;
  if (
    !described &&
    (view.getUint32(at + 14, true) !== entry.crc ||
      view.getUint32(at + 18, true) !== entry.compressed ||
      view.getUint32(at + 22, true) !== entry.size)
  ) {
    fail();
  }
  const nameLength = view.getUint16(at + 26, true);
  const dataStart = at + 30 + nameLength + view.getUint16(at + 28, true);
  if (!sameBytes(bytes.subarray(at + 30, at + 30 + nameLength), entry.nameBytes)) fail();
  if (dataStart + entry.compressed > directory) fail();
  return bytes.subarray(dataStart, dataStart + entry.compressed);
}

/** A reader of the container's entries by name, each up to a size limit, as strict UTF-8 text. */
export function zipText(bytes: Uint8Array): ZipReader {
  if (bytes.length < 22 || bytes.length > maxFileSize) fail();
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const { entries, start } = readDirectory(bytes, view);
  return (name, limit) => {
    const entry = isSafeName(name) ? entries.get(name) : undefined;
    if (!entry || (entry.flags & ~allowedFlags) !== 0 || (entry.method !== 0 && entry.method !== 8)) fail();
    if (entry.size < 1 || entry.size > limit) fail();
    const data = entryData(bytes, view, entry, start);
    const content = entry.method === 0 ? (data.length === entry.size ? data : null) : inflateExact(data, entry.size);
    if (content === null || crc32(content) !== entry.crc) fail();
    return decodeText(content);
  };
}
