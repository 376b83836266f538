// The interface's document export: every file the user takes away (backups, pattern files, reports,
// rendered clicks) leaves here, named "Veltano-" + its own name. In the desktop shell the bytes go
// to the host in chunks and the host's save dialog writes them; in a browser they are downloaded.
import { desktopBridge, type DesktopBridge } from "../host/desktopBridge";

export const exportPrefix = "Veltano-";
export const maxExportBytes = 256 * 1024 * 1024;
export const exportChunkBytes = 1024 * 1024;

/** Hands a finished file to the browser, for a page without the desktop shell. */
export type Download = (fileName: string, blob: Blob) => void;

export function browserDownload(fileName: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.click();
  // The click only starts the download; the address must outlive it.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

/**
 * Saves `content` (a blob, or any value written as JSON text) as "Veltano-" + `name`. Fails with
 * "export size" for an empty or oversized file, "export offset" when the host received a chunk
 * differently, or with the host's word; a transfer that could not finish is discarded.
 */
export async function exportDocument(
  name: string,
  content: unknown,
  bridge: DesktopBridge | null = desktopBridge(),
  download: Download = browserDownload,
): Promise<void> {
  const blob = content instanceof Blob ? content : new Blob([JSON.stringify(content)], { type: "application/json" });
  if (blob.size === 0 || blob.size > maxExportBytes) throw new Error("export size");
  const fileName = exportPrefix + name;
  if (!bridge) return download(fileName, blob);
  const id = await bridge.invoke("begin_document", { name: fileName, size: blob.size });
  try {
    for (let offset = 0; offset < blob.size; offset += exportChunkBytes) {
      const chunk = new Uint8Array(await blob.slice(offset, offset + exportChunkBytes).arrayBuffer());
      const headers = { "x-veltano-document": String(id), "x-veltano-offset": String(offset) };
      const received = await bridge.invoke("document_chunk", chunk, { headers });
      if (received !== offset + chunk.byteLength) throw new Error("export offset");
    }
    await bridge.invoke("save_document", { id });
  } catch (error) {
    await bridge.invoke("discard_document", { id }).catch(() => undefined);
    throw error;
  }
}
