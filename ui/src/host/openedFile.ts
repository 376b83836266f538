// The file Veltano was started with, as the file manager's "open with" passes it: the desktop shell
// notes its name before the page's scripts run and serves its bytes on the interface's own scheme.

/** window.__VELTANO_OPENED__, placed by the desktop shell on the first page only. */
interface OpenedNote {
  readonly name: string;
  readonly path: string;
}

function isNote(value: unknown): value is OpenedNote {
  const note = value as Partial<OpenedNote> | null;
  return typeof note === "object" && note !== null && typeof note.name === "string" && typeof note.path === "string";
}

/** The opened file, once per page; null when there is none. Fails with "file" when it cannot be read. */
export async function takeOpenedFile(scope: { __VELTANO_OPENED__?: unknown } = globalThis as object, fetcher: typeof fetch = fetch): Promise<File | null> {
  const note = scope.__VELTANO_OPENED__;
  delete scope.__VELTANO_OPENED__;
  if (!isNote(note)) return null;
  const response = await fetcher(`/${note.path}`, { cache: "no-store" });
  if (!response.ok) throw new Error("file");
  return new File([await response.blob()], note.name);
}
