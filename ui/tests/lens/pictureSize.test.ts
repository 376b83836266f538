import { deflateSync } from "node:zlib";
import { afterEach, describe, expect, test, vi } from "vitest";
import { filePixels } from "../../src/lens/picture";
import { pictureSize } from "../../src/lens/pictureSize";

const bytes = (...parts: (number[] | Uint8Array | string)[]) =>
  Uint8Array.from(parts.flatMap((part) => (typeof part === "string" ? [...part].map((c) => c.charCodeAt(0)) : [...part])));
const be16 = (n: number) => [n >>> 8, n & 255];
const be32 = (n: number) => [n >>> 24, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const le16 = (n: number) => [n & 255, n >>> 8];
const le24 = (n: number) => [n & 255, (n >>> 8) & 255, n >>> 16];

function crc32(data: Uint8Array): number {
  let crc = ~0;
  for (const byte of data) {
    crc ^= byte;
    for (let k = 0; k < 8; k += 1) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}
const chunk = (type: string, data: Uint8Array) => bytes(be32(data.length), type, data, be32(crc32(bytes(type, data))));

/** A whole 1-bit grey PNG, all black: small on disk whatever its size. */
function png(width: number, height: number): Uint8Array<ArrayBuffer> {
  const row = Math.ceil(width / 8) + 1;
  const ihdr = bytes(be32(width), be32(height), [1, 0, 0, 0, 0]);
  const idat = deflateSync(new Uint8Array(row * height), { level: 9 });
  return bytes([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], chunk("IHDR", ihdr), chunk("IDAT", idat), chunk("IEND", new Uint8Array()));
}

const segment = (marker: number, data: number[] | Uint8Array) => bytes([0xff, marker], be16(data.length + 2), data);
const frame = (marker: number, width: number, height: number) => segment(marker, [8, ...be16(height), ...be16(width), 1, 1, 0x11, 0]);
// An EXIF block whose thumbnail holds a frame header of its own, which is not the picture's.
const exif = segment(0xe1, bytes("Exif", [0, 0], [0xff, 0xd8], frame(0xc0, 160, 120)));
const jpeg = (...segments: Uint8Array[]) => bytes([0xff, 0xd8], ...segments, [0xff, 0xda, 0, 2]);

const riff = (chunkType: string, data: number[]) => bytes("RIFF", le24(data.length + 12), [0], "WEBP", chunkType, le24(data.length), [0], data, new Array(16).fill(0));
const vp8 = (width: number, height: number) => riff("VP8 ", [0, 0, 0, 0x9d, 0x01, 0x2a, ...le16(width), ...le16(height)]);
function vp8l(width: number, height: number): Uint8Array {
  const bits = (width - 1) | ((height - 1) << 14);
  return riff("VP8L", [0x2f, bits & 255, (bits >>> 8) & 255, (bits >>> 16) & 255, bits >>> 24]);
}
const vp8x = (width: number, height: number) => riff("VP8X", [0, 0, 0, 0, ...le24(width - 1), ...le24(height - 1)]);

const box = (type: string, ...content: (number[] | Uint8Array | string)[]) => {
  const body = bytes(...content);
  return bytes(be32(body.length + 8), type, body);
};
const ispe = (width: number, height: number) => box("ispe", [0, 0, 0, 0], be32(width), be32(height));
/** A HEIF-family file: ftyp of the brand, meta with the item properties, then the data. */
const heif = (brand: string, ...properties: Uint8Array[]) =>
  bytes(
    box("ftyp", brand, [0, 0, 0, 0], "mif1", brand),
    box("meta", [0, 0, 0, 0], box("hdlr", new Array(21).fill(0)), box("pitm", [0, 0, 0, 0, 0, 1]), box("iprp", box("ipco", ...properties))),
    box("mdat", new Array(32).fill(7)),
  );

describe("picture size from the header", () => {
  test.each<[string, Uint8Array, { width: number; height: number } | null]>([
    ["a PNG", png(300, 200), { width: 300, height: 200 }],
    ["a baseline JPEG after its EXIF thumbnail", jpeg(segment(0xe0, bytes("JFIF", [0])), exif, frame(0xc0, 4032, 3024)), { width: 4032, height: 3024 }],
    ["a progressive JPEG with fill bytes", jpeg(bytes([0xff]), frame(0xc2, 640, 480)), { width: 640, height: 480 }],
    ["a lossy WebP", vp8(1460, 1150), { width: 1460, height: 1150 }],
    ["a lossless WebP", vp8l(16384, 16384), { width: 16384, height: 16384 }],
    ["an extended WebP", vp8x(20000, 20000), { width: 20000, height: 20000 }],
    ["a HEIC with a thumbnail before the picture", heif("heic", ispe(320, 240), ispe(8000, 6000)), { width: 8000, height: 6000 }],
    ["an AVIF", heif("avif", ispe(20000, 20000)), { width: 20000, height: 20000 }],
    ["a PNG cut after its signature", png(300, 200).subarray(0, 12), null],
    ["a JPEG whose data begins before any frame header", jpeg(segment(0xe0, bytes("JFIF", [0]))), null],
    ["a JPEG segment that runs past the end", bytes([0xff, 0xd8], [0xff, 0xe1, 0xff, 0xff, 1, 2]), null],
    ["a HEIF without item properties", heif("heif"), null],
    ["a HEIF whose box runs past its parent", bytes(box("ftyp", "heic"), be32(4096), "meta", [0, 0, 0, 0]), null],
    ["a GIF", bytes("GIF89a", le16(20000), le16(20000)), null],
    ["a text", bytes("not a picture at all"), null],
  ])("%s", (_, file, size) => {
    expect(pictureSize(file)).toEqual(size);
  });
});

describe("a chosen file", () => {
  const decoded: string[] = [];
  afterEach(() => {
    vi.unstubAllGlobals();
    decoded.length = 0;
  });
  // Records every decode; the pixels themselves need a browser and are not reached here.
  const watchDecoding = () =>
    vi.stubGlobal("createImageBitmap", (file: File) => {
      decoded.push(file.name);
      return Promise.reject(new Error("no decoder in Node"));
    });

  test.each<[string, Uint8Array<ArrayBuffer>, string, string]>([
    ["a PNG of 20 000 × 20 000 pixels", png(20_000, 20_000), "image/png", "size"],
    ["a JPEG of 10 000 × 5 001", jpeg(frame(0xc0, 10_000, 5_001)), "image/jpeg", "size"],
    ["a WebP of 20 000 × 20 000", vp8x(20_000, 20_000), "image/webp", "size"],
    ["an AVIF of 20 000 × 20 000", heif("avif", ispe(20_000, 20_000)), "image/avif", "size"],
    ["a PNG of 0 × 10", png(0, 10), "image/png", "size"],
    ["a GIF named as a PNG", bytes("GIF89a", le16(10), le16(10), new Array(20).fill(0)), "image/png", "image"],
  ])("%s is refused without decoding", async (name, content, type, word) => {
    watchDecoding();
    await expect(filePixels(new File([content], name, { type }))).rejects.toThrow(new Error(word));
    expect(decoded).toEqual([]);
  });

  test("a PNG of 10 000 × 5 000 pixels goes on to be decoded", async () => {
    watchDecoding();
    await expect(filePixels(new File([png(10_000, 5_000)], "page.png", { type: "image/png" }))).rejects.toThrow(new Error("image"));
    expect(decoded).toEqual(["page.png"]);
  });
});
