// A picture's width and height read from its file's header, so that a picture too large to hold
// is refused before anything decodes it. The format is told by the bytes, not by the file's type,
// as the decoder does. Knows PNG, JPEG, WebP and the HEIF family (HEIC, HEIF, AVIF).

export interface PictureSize {
  readonly width: number;
  readonly height: number;
}

const be16 = (b: Uint8Array, at: number) => (b[at]! << 8) | b[at + 1]!;
const be32 = (b: Uint8Array, at: number) => ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;
const le16 = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8);
const le24 = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8) | (b[at + 2]! << 16);
const le32 = (b: Uint8Array, at: number) => (le24(b, at) | (b[at + 3]! << 24)) >>> 0;
const ascii = (b: Uint8Array, at: number, length: number) => String.fromCharCode(...b.subarray(at, at + length));
const starts = (b: Uint8Array, bytes: readonly number[]) => bytes.every((byte, k) => b[k] === byte);

function png(b: Uint8Array): PictureSize | null {
  // The signature, then the first chunk, which must be IHDR: length 13, width, height.
  if (b.length < 24 || ascii(b, 12, 4) !== "IHDR") return null;
  return { width: be32(b, 16), height: be32(b, 20) };
}

// Start-of-frame markers: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
const isFrameStart = (marker: number) => marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;

function jpeg(b: Uint8Array): PictureSize | null {
  let at = 2;
  while (at + 4 <= b.length) {
    if (b[at] !== 0xff) return null;
    const marker = b[at + 1]!;
    if (marker === 0xff) {
      at += 1; // fill byte
      continue;
    }
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2; // no length
      continue;
    }
    if (marker === 0xd9 || marker === 0xda) return null; // the image data began without a frame header
    const length = be16(b, at + 2);
    if (length < 2) return null;
    if (isFrameStart(marker)) {
      if (at + 9 > b.length || length < 7) return null;
      return { width: be16(b, at + 7), height: be16(b, at + 5) };
    }
    at += 2 + length;
  }
  return null;
}

function webp(b: Uint8Array): PictureSize | null {
  if (b.length < 30) return null;
  const chunk = ascii(b, 12, 4);
  const data = 20;
  if (chunk === "VP8X") return { width: le24(b, data + 4) + 1, height: le24(b, data + 7) + 1 };
  if (chunk === "VP8 ") {
    if (!(b[data + 3] === 0x9d && b[data + 4] === 0x01 && b[data + 5] === 0x2a)) return null;
    return { width: le16(b, data + 6) & 0x3fff, height: le16(b, data + 8) & 0x3fff };
  }
  if (chunk === "VP8L") {
    if (b[data] !== 0x2f) return null;
    const bits = le32(b, data + 1);
    return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
  }
  return null;
}

interface Box {
  readonly type: string;
  readonly start: number; // first byte after the header
  readonly end: number;
}

/** The boxes in b[from, to); null when one runs past its parent. */
function boxes(b: Uint8Array, from: number, to: number): Box[] | null {
  const found: Box[] = [];
  let at = from;
  while (at + 8 <= to) {
    let size = be32(b, at);
    let header = 8;
    if (size === 1) {
      if (at + 16 > to || be32(b, at + 8) !== 0) return null; // beyond 4 GiB: no picture we take
      size = be32(b, at + 12);
      header = 16;
    } else if (size === 0) {
      size = to - at;
    }
    if (size < header || at + size > to) return null;
    found.push({ type: ascii(b, at + 4, 4), start: at + header, end: at + size });
    at += size;
  }
  return found;
}

// The largest image spatial extent ("ispe") among the item properties: the primary image's is at
// least as large as any thumbnail's or tile's, so the largest bounds what a decoder would make.
function heif(b: Uint8Array): PictureSize | null {
  const top = boxes(b, 0, b.length);
  const meta = top?.find((box) => box.type === "meta");
  if (!meta) return null;
  const iprp = boxes(b, meta.start + 4, meta.end)?.find((box) => box.type === "iprp"); // meta is a full box
  const ipco = iprp && boxes(b, iprp.start, iprp.end)?.find((box) => box.type === "ipco");
  const properties = ipco && boxes(b, ipco.start, ipco.end);
  let largest: PictureSize | null = null;
  for (const box of properties ?? []) {
    if (box.type !== "ispe" || box.end - box.start < 12) continue;
    const size = { width: be32(b, box.start + 4), height: be32(b, box.start + 8) };
    if (!largest || size.width * size.height > largest.width * largest.height) largest = size;
  }
  return largest;
}

/** The picture's size from its header; null when the bytes are no picture of a known format. */
export function pictureSize(bytes: Uint8Array): PictureSize | null {
  if (starts(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return png(bytes);
  if (starts(bytes, [0xff, 0xd8])) return jpeg(bytes);
  if (ascii(bytes, 0, 4) === "RIFF" && ascii(bytes, 8, 4) === "WEBP") return webp(bytes);
  if (bytes.length >= 12 && ascii(bytes, 4, 4) === "ftyp") return heif(bytes);
  return null;
}
