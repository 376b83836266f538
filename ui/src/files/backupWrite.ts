// The backup: every practice record, the presets and the metronome looks, with the media the
// presets need, as JSON text; a large one is gzip-compressed. The text is made and compressed
// piece by piece, so a large backup is never held whole, uncompressed.
import { Gzip } from "fflate";
import type { SessionRecord } from "../practice/record";
import { loadPresets } from "../storage/presets";
import { loadSettings } from "../storage/settings";
import { maxBackupBytes, maxPlainBackupBytes } from "./fileLimits";
import { packMedia } from "./media";

export interface BackupFile {
  readonly name: "backup.json" | "backup.json.gz";
  readonly content: Blob;
}

/** What a backup takes its records from. */
export interface RecordSource {
  /** Every record, newest first. */
  snapshot(): Promise<readonly SessionRecord[]>;
}

const recordsPerPiece = 500;
// The fastest level: a backup is made at a press of a button, and the higher levels take about
// three times as long for files an eighth smaller.
const gzipLevel = 1;

/** The file of a backup's text given in pieces: plain up to 8 MiB, gzip above; "backup size" above 256 MiB. */
export function backupFile(pieces: Iterable<string>): BackupFile {
  const encoder = new TextEncoder();
  let held: Uint8Array<ArrayBuffer>[] = [];
  const compressed: Uint8Array<ArrayBuffer>[] = [];
  let gzip: Gzip | null = null;
  let total = 0;
  for (const piece of pieces) {
    const bytes = encoder.encode(piece);
    total += bytes.length;
    if (total > maxBackupBytes) throw new Error("backup size");
    if (gzip) {
      gzip.push(bytes);
      continue;
    }
    held.push(bytes);
    if (total > maxPlainBackupBytes) {
      const stream = new Gzip({ level: gzipLevel }, (chunk) => compressed.push(chunk as Uint8Array<ArrayBuffer>));
      for (const bytes of held) stream.push(bytes);
      held = [];
      gzip = stream;
    }
  }
  if (!gzip) return { name: "backup.json", content: new Blob(held, { type: "application/json" }) };
  gzip.push(new Uint8Array(0), true);
  return { name: "backup.json.gz", content: new Blob(compressed, { type: "application/gzip" }) };
}

/** The backup's text: the records a few hundred at a time, then the rest as one piece. */
function* backupText(log: readonly SessionRecord[], rest: string): Generator<string> {
  yield '{"version":1,"log":[';
  for (let first = 0; first < log.length; first += recordsPerPiece) {
    const records = log.slice(first, first + recordsPerPiece).map((record) => JSON.stringify(record));
    yield (first > 0 ? "," : "") + records.join(",");
  }
  // The rest is an object's JSON with at least the presets: its fields follow the log's.
  yield "]," + rest.slice(1);
}

export async function writeBackup(archive: RecordSource): Promise<BackupFile> {
  const log = await archive.snapshot();
  const presets = loadPresets();
  const { design, cabinet } = loadSettings();
  const rest = await packMedia(
    { presets, ...(design ? { design } : {}), ...(cabinet && cabinet.length > 0 ? { cabinet } : {}) },
    presets.map((preset) => preset.p),
  );
  return backupFile(backupText(log, rest));
}
