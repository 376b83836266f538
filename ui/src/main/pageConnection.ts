// The page's own events that reach the application: window keys, the document leaving full screen,
// the page's life, and failures of a platform's record store.
import { ARCHIVE_ERROR_MS } from "../app/archiveCallbacks";
import type { AppRuntime } from "../app/runtime";
import { listenToKeys } from "../app/keyboardInput";
import { watchPageLife } from "../app/pageLife";
import { takeOpenedFile } from "../host/openedFile";

/** The document leaving full screen (the browser's own Escape) leaves the layout too. */
function followFullScreen(app: AppRuntime, doc: Document): () => void {
  const change = () => {
    if (!doc.fullscreenElement && !app.effects.desktop) app.act.leaveFull();
  };
  doc.addEventListener("fullscreenchange", change);
  return () => doc.removeEventListener("fullscreenchange", change);
}

/** A record store of the platform failed to keep a record: the same error text as a failed append. */
function reportPracticeSaveErrors(app: AppRuntime, win: Window): () => void {
  const failed = () => app.act.notice(app.t().error, ARCHIVE_ERROR_MS);
  win.addEventListener("practice-save-error", failed);
  return () => win.removeEventListener("practice-save-error", failed);
}

// The file the desktop shell was started with opens once the interface is up.
function openStartFile(app: AppRuntime): () => void {
  void app.act.guard(async () => {
    const file = await takeOpenedFile();
    if (file) await app.act.openFile(file);
  });
  return () => undefined;
}

/** Connects the page to the application; returns the disconnection. */
export function connectPage(app: AppRuntime, win: Window, doc: Document): () => void {
  const removals = [listenToKeys(app, win), followFullScreen(app, doc), watchPageLife(app, win, doc), reportPracticeSaveErrors(app, win), openStartFile(app)];
  return () => removals.forEach((remove) => remove());
}
