// What the practice archive tells the application: the history to show, the mirror to write,
// settings and presets changed by a merge or another window, and a failure to show.
import type { SessionRecord } from "../practice/record";
import { storeMirror, type ArchiveCallbacks } from "../storage/archive";
import { loadPresets } from "../storage/presets";
import { loadSettings } from "../storage/settings";
import type { AppRuntime } from "./runtime";

/** How long a failed archive operation shows the error text. */
export const ARCHIVE_ERROR_MS = 6000;

/** `app` is read at every call: the archive is made before the application is complete. */
export function archiveCallbacks(app: () => AppRuntime): ArchiveCallbacks<SessionRecord> {
  return {
    publish: (history) => app().dispatch({ type: "history", history }),
    mirror: storeMirror,
    updated: () => {
      app().dispatch({ type: "settings", settings: loadSettings() });
      app().dispatch({ type: "presets", presets: loadPresets() });
    },
    warn: () => app().act.notice(app().t().error, ARCHIVE_ERROR_MS),
  };
}
