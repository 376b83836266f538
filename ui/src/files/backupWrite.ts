// The backup: every practice record, the presets and the metronome looks, with the media the
// presets need, as JSON text; a large one is gzip-compressed.
import { gzipSync } from "fflate";
import type { SessionRecord } from "../practice/record";
import { loadPresets } from "../storage/presets";
import { loadSettings } from "../storage/settings";
import { maxBackupBytes, maxPlainBackupBytes } from "./fileLimits";
import { packMedia } from "./media";

export interface BackupFile {
  readonly name: "backup.json" | "backup.json.gz";
  readonly bytes: Uint8Array<ArrayBuffer>;
}

/** What a backup takes its records from. */
export interface RecordSource {
  /** Every record, newest first. */
  snapshot(): Promise<readonly SessionRecord[]>;
}

/** The file of a backup's text: plain up to 8 MiB, gzip above; "backup size" above 256 MiB. */
export function backupFile(text: string): BackupFile {
  const bytes = new TextEncoder().encode(text);
  if (bytes.length > maxBackupBytes) throw new Error("backup size");
  if (bytes.length <= maxPlainBackupBytes) return { name: "backup.json", bytes };
  return { name: "backup.json.gz", bytes: gzipSync(bytes) as Uint8Array<ArrayBuffer> };
}

export async function writeBackup(archive: RecordSource): Promise<BackupFile> {
  const log = await archive.snapshot();
  const presets = loadPresets();
  const { design, cabinet } = loadSettings();
  const backup = {
    version: 1,
    log,
    presets,
    ...(design ? { design } : {}),
    ...(cabinet && cabinet.length > 0 ? { cabinet } : {}),
  };
  return backupFile(await packMedia(backup, presets.map((preset) => preset.p)));
}
