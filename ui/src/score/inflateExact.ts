// Raw deflate to exactly the declared size. The input is fed in small pieces so that data inflating
// far beyond the declared size is stopped early instead of being expanded in full.
import { Inflate, inflateSync } from "fflate";

const PIECE = 4096;

/** The inflated bytes, or null unless the stream gives exactly `size` bytes and ends in its last input byte. */
export function inflateExact(data: Uint8Array, size: number): Uint8Array | null {
  const out = new Uint8Array(size);
  let filled = 0;
  let overflow = false;
  const inflater = new Inflate((piece) => {
    if (filled + piece.length > size) {
      overflow = true;
      throw new Error("overflow");
    }
    out.set(piece, filled);
    filled += piece.length;
  });
  try {
    if (data.length === 0) inflater.push(data, true);
    for (let at = 0; at < data.length; at += PIECE) inflater.push(data.subarray(at, at + PIECE), at + PIECE >= data.length);
  } catch {
    return null;
  }
  if (overflow || filled !== size) return null;
  return endsBeforeLastByte(data, size) ? null : out;
}

// Every input byte is part of the stream exactly when the stream without its last byte cannot be
// inflated in full. The output is known to be `size` bytes, so this second pass is bounded; the one
// spare byte of room lets it read on to the final block instead of stopping when the buffer is full.
function endsBeforeLastByte(data: Uint8Array, size: number): boolean {
  if (data.length === 0) return false;
  try {
    return inflateSync(data.subarray(0, data.length - 1), { out: new Uint8Array(size + 1) }).length === size;
  } catch {
    return false;
  }
}
