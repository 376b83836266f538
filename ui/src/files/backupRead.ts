// A chosen backup file to its parsed JSON: plain text, or gzip inflated under a counted limit so that
// a small file that would expand without bound is refused without its text being held. The
// platform's own inflater does the work: it is several times faster than one in script.
import { maxBackupBytes } from "./fileLimits";

const isGzip = (head: Uint8Array) => head[0] === 0x1f && head[1] === 0x8b;

class TooLarge extends Error {}

/** The length a gzip file's trailer gives for its text, modulo 2³². */
async function claimedLength(file: Blob): Promise<number> {
  if (file.size < 18) throw new Error("backup");
  return new DataView(await file.slice(file.size - 4).arrayBuffer()).getUint32(0, true);
}

/**
 * The text of a gzip file in one pass. Text is kept only while the stream stays within the length
 * its trailer claims and the claim within the limit, so no more is ever held than a sound file of
 * that length needs; past it the stream is only counted, to tell "backup size" from "backup". The
 * platform's inflater checks each stream's CRC; some read on past the first stream's end, which the
 * length check catches wherever the file is read.
 */
async function inflatedText(file: Blob): Promise<string> {
  const claimed = await claimedLength(file);
  let keep = claimed <= maxBackupBytes;
  let total = 0;
  let parts: string[] = [];
  const decoder = new TextDecoder();
  const reader = file.stream().pipeThrough(new DecompressionStream("gzip")).getReader();
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > maxBackupBytes) throw new TooLarge();
      if (keep && total > claimed) {
        keep = false;
        parts = [];
      }
      if (keep) parts.push(decoder.decode(value, { stream: true }));
    }
  } catch (error) {
    await reader.cancel().catch(() => undefined);
    throw new Error(error instanceof TooLarge ? "backup size" : "backup");
  }
  if (total % 2 ** 32 !== claimed) throw new Error("backup");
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
