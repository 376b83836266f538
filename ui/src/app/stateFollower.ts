// The effects of a state change, all run here after it: the current pattern is stored, the document
// follows the settings, and the page-global busy flag and the review scheduler's idleness follow
// the screen.
import { storedPattern } from "../storage/currentPattern";
import { texts } from "../texts";
import { busy, type AppState } from "./appState";
import { applyDocument, setBusy } from "./documentState";
import type { AppRuntime } from "./runtime";
import { warnUnlessStored } from "./storedWrites";

function documentChanged(state: AppState, previous: AppState): boolean {
  const [now, before] = [state.settings, previous.settings];
  return now.lang !== before.lang || now.theme !== before.theme || now.textSize !== before.textSize;
}

/** Applies the current state once, then follows every change; `doc` is null where there is no page. */
export function followState(app: AppRuntime, doc: Document | null): () => void {
  const applyDocumentOf = ({ settings }: AppState) => doc && applyDocument(doc, settings.lang, settings.theme, settings.textSize, texts(settings.lang));
  // The review scheduler waits while the page is busy; starting playback makes it busy.
  const followBusy = (state: AppState) => {
    const now = busy(state);
    setBusy(now);
    app.effects.review.setIdle(!now);
  };
  applyDocumentOf(app.state());
  followBusy(app.state());
  return app.subscribe((state, previous) => {
    // A refused write keeps the new pattern current.
    if (state.patterns.pattern !== previous.patterns.pattern) warnUnlessStored(app, storedPattern(state.patterns.pattern));
    if (documentChanged(state, previous)) applyDocumentOf(state);
    followBusy(state);
  });
}
