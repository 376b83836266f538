// The application as the page starts it: state read from storage, the page's window modes,
// clock, focus and vibration, its saved files, its rating requests and support links, and the audio controller
// over the web audio host.
import { desktopBridge } from "../host/desktopBridge";
import { Studio } from "../audio/studio";
import { WebHost } from "../audio/webHost";
import { loadEngine } from "../audio/engineLoader";
import { exportDocument } from "../files/export";
import { initialPatternState } from "../model/patternState";
import { loadPattern } from "../storage/currentPattern";
import { loadPresets } from "../storage/presets";
import { mirroredRecords, PracticeArchive } from "../storage/archive";
import { loadSettings } from "../storage/settings";
import { modelFromQuery } from "../screens/collection/designModelQuery";
import { pageReview } from "../review/pageReview";
import { pageAttentive } from "../review/safeMoment";
import type { AppSetup } from "./application";
import { initialAppState } from "./appState";
import { initialScreen } from "./screenState";
import { supportServices } from "./supportServices";
import { askMini, askRecital } from "./windowRequests";

export function browserSetup(): AppSetup {
  let webContext: AudioContext | null = null;
  const bridge = desktopBridge();
  const review = pageReview(bridge);
  // An address naming a model opens the collection on it.
  const screen = modelFromQuery(window.location.search) === null ? initialScreen : { ...initialScreen, dialog: "boutique" as const };
  return {
    state: initialAppState(initialPatternState(loadPattern()), loadSettings(), loadPresets(), screen, mirroredRecords()),
    document,
    effects: {
      desktop: bridge !== null,
      askMini,
      askRecital,
      now: () => performance.now() / 1000,
      focused: () => document.activeElement as HTMLElement | null,
      scrollToTop: () => window.scrollTo(0, 0),
      vibrate: (ms) => void navigator.vibrate?.(ms),
      webRate: () => webContext?.sampleRate ?? null,
      saveDocument: (name, content) => exportDocument(name, content, bridge),
      engine: async () => (await loadEngine()).module,
      attentive: () => pageAttentive(document, navigator.onLine),
      review: review.scheduler,
      support: supportServices(bridge, review.host, navigator),
    },
    archive: (callbacks) => new PracticeArchive(callbacks),
    studio: (updates) =>
      new Studio({
        updates,
        web: new WebHost({ createContext: () => (webContext = new AudioContext({ latencyHint: "interactive" })) }),
      }),
  };
}
