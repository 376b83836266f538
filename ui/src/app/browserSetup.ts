// The application as the page starts it: state read from storage, the page's window modes,
// clock, focus and vibration, and the audio controller over the web audio host.
import { desktopBridge } from "../host/desktopBridge";
import { Studio } from "../audio/studio";
import { WebHost } from "../audio/webHost";
import { initialPatternState } from "../model/patternState";
import { loadPattern } from "../storage/currentPattern";
import { loadPresets } from "../storage/presets";
import { loadSettings } from "../storage/settings";
import { modelFromQuery } from "../screens/collection/designModelQuery";
import type { AppSetup } from "./application";
import { initialAppState } from "./appState";
import { initialScreen } from "./screenState";
import { askMini, askRecital } from "./windowRequests";

export function browserSetup(): AppSetup {
  let webContext: AudioContext | null = null;
  // An address naming a model opens the collection on it.
  const screen = modelFromQuery(window.location.search) === null ? initialScreen : { ...initialScreen, dialog: "boutique" as const };
  return {
    state: initialAppState(initialPatternState(loadPattern()), loadSettings(), loadPresets(), screen),
    document,
    effects: {
      desktop: desktopBridge() !== null,
      askMini,
      askRecital,
      now: () => performance.now() / 1000,
      focused: () => document.activeElement as HTMLElement | null,
      scrollToTop: () => window.scrollTo(0, 0),
      vibrate: (ms) => void navigator.vibrate?.(ms),
      webRate: () => webContext?.sampleRate ?? null,
    },
    studio: (updates) =>
      new Studio({
        updates,
        web: new WebHost({ createContext: () => (webContext = new AudioContext({ latencyHint: "interactive" })) }),
      }),
  };
}
