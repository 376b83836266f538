// The page's own events that reach the application: window keys, the document leaving full screen,
// and the page's life.
import type { AppRuntime } from "./runtime";
import { listenToKeys } from "./keyboardInput";
import { watchPageLife } from "./pageLife";

/** The document leaving full screen (the browser's own Escape) leaves the layout too. */
function followFullScreen(app: AppRuntime, doc: Document): () => void {
  const change = () => {
    if (!doc.fullscreenElement && !app.effects.desktop) app.act.leaveFull();
  };
  doc.addEventListener("fullscreenchange", change);
  return () => doc.removeEventListener("fullscreenchange", change);
}

/** Connects the page to the application; returns the disconnection. */
export function connectPage(app: AppRuntime, win: Window, doc: Document): () => void {
  const removals = [listenToKeys(app, win), followFullScreen(app, doc), watchPageLife(app, win, doc)];
  return () => removals.forEach((remove) => remove());
}
