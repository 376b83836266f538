// Which of the application's files a file given from outside is, by its name as the file choosers
// accept them. A ".json" is a backup or a pattern file: a backup's text starts with its version and log.

export type OpenedKind = "score" | "pattern" | "assignment" | "backup";

const backupStart = /^\s*\{\s*"version"\s*:\s*1\s*,\s*"log"\s*:/;

export async function openedKind(file: Blob & { readonly name: string }): Promise<OpenedKind | null> {
  const name = file.name.toLowerCase();
  if (name.endsWith(".veltano-task")) return "assignment";
  if (name.endsWith(".veltano")) return "pattern";
  if (name.endsWith(".musicxml") || name.endsWith(".xml") || name.endsWith(".mxl")) return "score";
  if (name.endsWith(".gz")) return "backup";
  if (name.endsWith(".json")) return backupStart.test(await file.slice(0, 64).text()) ? "backup" : "pattern";
  return null;
}
