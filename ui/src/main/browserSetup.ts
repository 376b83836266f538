// The application as the page starts it: state read from storage, the page's window modes,
// clock, focus and vibration, its saved files, its rating requests and support links, and the audio controller
// over the web audio host.
import { desktopBridge, type DesktopBridge } from "../host/desktopBridge";
import { browserMidiService } from "../host/browserMidi";
import { desktopMidi } from "../host/desktopMidi";
import { MidiAdapter } from "../host/midiAdapter";
import { MidiPulses } from "../audio/midiPulses";
import { Studio } from "../audio/studio";
import { WebHost } from "../audio/webHost";
import { loadEngine } from "../audio/engineLoader";
import { exportDocument } from "../files/export";
import { ownClickService, storeClick } from "../files/ownClicks";
import { initialPatternState } from "../model/patternState";
import { loadPattern } from "../storage/currentPattern";
import { loadPresets } from "../storage/presets";
import { mirroredRecords, PracticeArchive } from "../storage/archive";
import { loadSettings } from "../storage/settings";
import { modelFromQuery } from "../model/designModelQuery";
import { pageReview } from "../review/pageReview";
import { pageAttentive } from "../review/safeMoment";
import type { AppSetup } from "../app/application";
import type { PageMidi } from "../app/effects";
import { initialAppState } from "../app/appState";
import { initialScreen } from "../app/screenState";
import { supportServices } from "../app/supportServices";
import { askMini, askRecital } from "../app/windowRequests";

// The desktop host's MIDI service, else the browser's own MIDI access where it has one.
function pageMidi(bridge: DesktopBridge | null, studio: () => Studio | null): PageMidi | null {
  const call = bridge ? desktopMidi(bridge) : browserMidiService();
  if (!call) return null;
  const adapter = new MidiAdapter(call);
  const pulses = new MidiPulses(
    () => adapter.get()?.outputs.values().next().value ?? null,
    { page: () => performance.now(), host: () => studio()?.now() ?? 0 },
    () => studio()?.listening.calibrating ?? false,
  );
  return { adapter, pulses, hidden: () => document.visibilityState === "hidden" };
}

export function browserSetup(): AppSetup {
  let webContext: AudioContext | null = null;
  let built: Studio | null = null;
  const bridge = desktopBridge();
  const midi = pageMidi(bridge, () => built);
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
      ask: (question) => window.confirm(question),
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
      midi,
    },
    archive: (callbacks) => new PracticeArchive(callbacks),
    studio: (updates) =>
      (built = new Studio({
        updates,
        web: new WebHost({ createContext: () => (webContext = new AudioContext({ latencyHint: "interactive" })) }),
        services: {
          midi: midi?.pulses ?? null,
          ownClick: ownClickService(async () => (await loadEngine()).module),
          keepClick: storeClick,
        },
      })),
  };
}
