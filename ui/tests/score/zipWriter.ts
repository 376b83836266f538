// Writes zip containers entry by entry, so that tests can break any one field on purpose.
import { deflateSync } from "fflate";
import { crc32 } from "../../src/score/crc32";

export interface ZipEntry {
  readonly name: string;
  readonly content: Uint8Array | string;
  readonly method?: number;
  readonly flags?: number;
  /** Overrides of what the central directory declares. */
  readonly crc?: number;
  readonly size?: number;
  /** Bytes put after the compressed data, counted in its size. */
  readonly trailing?: number;
  /** A different name in the local header. */
  readonly localName?: string;
  readonly localFlags?: number;
}

const bytesOf = (value: Uint8Array | string) => (typeof value === "string" ? new TextEncoder().encode(value) : value);

export function writeZip(entries: readonly ZipEntry[], tweak: { count?: number; disk?: number; comment?: number } = {}): Uint8Array {
  const locals: number[] = [];
  const central: number[] = [];
  const out: number[] = [];
  const u16 = (target: number[], value: number) => target.push(value & 0xff, (value >>> 8) & 0xff);
  const u32 = (target: number[], value: number) => {
    u16(target, value & 0xffff);
    u16(target, value >>> 16);
  };
  for (const entry of entries) {
    const content = bytesOf(entry.content);
    const method = entry.method ?? 8;
    const packed = [...(method === 8 ? deflateSync(content) : content), ...new Array<number>(entry.trailing ?? 0).fill(0)];
    const crc = entry.crc ?? crc32(content);
    const size = entry.size ?? content.length;
    const name = bytesOf(entry.name);
    const localName = bytesOf(entry.localName ?? entry.name);
    const flags = entry.flags ?? 0x800;
    const offset = out.length;
    u32(out, 0x04034b50), u16(out, 20), u16(out, entry.localFlags ?? flags), u16(out, method), u32(out, 0);
    u32(out, crc), u32(out, packed.length), u32(out, size), u16(out, localName.length), u16(out, 0);
    out.push(...localName, ...packed);
    locals.push(offset);
    u32(central, 0x02014b50), u16(central, 20), u16(central, 20), u16(central, flags), u16(central, method), u32(central, 0);
    u32(central, crc), u32(central, packed.length), u32(central, size), u16(central, name.length), u16(central, 0), u16(central, 0);
    u16(central, 0), u16(central, 0), u32(central, 0), u32(central, offset);
    central.push(...name);
  }
  const start = out.length;
  out.push(...central);
  u32(out, 0x06054b50), u16(out, tweak.disk ?? 0), u16(out, 0);
  u16(out, tweak.count ?? entries.length), u16(out, tweak.count ?? entries.length);
  u32(out, central.length), u32(out, start), u16(out, tweak.comment ?? 0);
  return Uint8Array.from(out);
}

export const containerXml = (path: string, mediaType = ' media-type="application/vnd.recordare.musicxml+xml"') =>
  `<?xml version="1.0" encoding="UTF-8"?><container version="1.0"><rootfiles><rootfile full-path="${path}"${mediaType}/></rootfiles></container>`;
