// A chosen backup file to its parsed JSON: plain text, or gzip inflated under a counted limit so that
// a small file that would expand without bound is refused before its text is ever held.
import { Gunzip } from "fflate";
import { crc32 } from "../score/crc32";
import { maxBackupBytes } from "./fileLimits";

const isGzip = (head: Uint8Array) => head[0] === 0x1f && head[1] === 0x8b;

class TooLarge extends Error {}

/** Runs the gzip stream of `file` through `take`; "backup size" past the limit, "backup" when damaged. */
async function inflateCounted(file: Blob, take: (piece: Uint8Array) => void): Promise<void> {
  let total = 0;
  const gunzip = new Gunzip((piece) => {
    total += piece.length;
    if (total > maxBackupBytes) throw new TooLarge();
    take(piece);
  });
  const reader = file.stream().getReader();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      gunzip.push(value ?? new Uint8Array(0), done);
      if (done) return;
    }
  } catch (error) {
    throw new Error(error instanceof TooLarge ? "backup size" : "backup");
  } finally {
    reader.releaseLock();
  }
}

/** Fails with "backup" unless the stream's trailer holds the CRC and length of what it inflated to. */
async function checkTrailer(file: Blob, crc: number, length: number): Promise<void> {
  const trailer = new DataView(await file.slice(Math.max(0, file.size - 8)).arrayBuffer());
  if (file.size < 18 || trailer.getUint32(0, true) !== crc || trailer.getUint32(4, true) !== length % 2 ** 32) throw new Error("backup");
}

async function inflatedText(file: Blob): Promise<string> {
  // The first pass only counts and checks, so a stream past the limit is refused holding one piece at a time.
  let crc = 0;
  let length = 0;
  await inflateCounted(file, (piece) => {
    crc = crc32(piece, crc);
    length += piece.length;
  });
  await checkTrailer(file, crc, length);
  const decoder = new TextDecoder();
  const parts: string[] = [];
  await inflateCounted(file, (piece) => parts.push(decoder.decode(piece, { stream: true })));
  parts.push(decoder.decode());
  return parts.join("");
}

/** The parsed backup; fails with "backup size", "backup" or the JSON parser's error. */
export async function readBackup(file: Blob): Promise<unknown> {
  if (file.size > maxBackupBytes) throw new Error("backup size");
  const head = new Uint8Array(await file.slice(0, 2).arrayBuffer());
  const text = isGzip(head) ? await inflatedText(file) : await file.text();
  return JSON.parse(text);
}
