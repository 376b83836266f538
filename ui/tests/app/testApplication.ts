// The application over the real reducer, actions, audio controller (on a recording web host and
// an optional scripted native player), storage (in memory), practice archive (in fake-indexeddb) and
// review scheduler (on a fake clock, its record in fake-indexeddb); the window modes, the page's clock and focus and the desktop's
// store and support answers and the saved files are the test's; the engine module is the built
// core.wasm.
import "fake-indexeddb/auto";
import { readFileSync } from "node:fs";
import { coreWasmPath } from "../../coreWasm";
import { createApplication } from "../../src/app/application";
import { initialAppState } from "../../src/app/appState";
import type { AppEffects, FocusTarget, PageMidi } from "../../src/app/effects";
import { initialScreen, type ScreenState } from "../../src/app/screenState";
import { Studio, type StudioOptions } from "../../src/audio/studio";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { initialPatternState } from "../../src/model/patternState";
import type { Preset } from "../../src/storage/presets";
import { defaultSettings } from "../../src/storage/settings";
import { RecordingWeb, ScriptedHost } from "../audio/scripted";
import { REVIEW_POLICY } from "../../src/review/policy";
import { reviewScheduler } from "../../src/review/reviewScheduler";
import { reviewStorage } from "../../src/review/reviewStorage";
import { MemoryStorage } from "../storage/memoryStorage";
import { PracticeArchive } from "../../src/storage/archive";
import { FakeClock, FakeHost, START } from "../review/reviewFixture";

const engineModule = new WebAssembly.Module(readFileSync(coreWasmPath()));

export interface TestOptions {
  readonly screen?: Partial<ScreenState>;
  readonly pattern?: Partial<Pattern>;
  readonly presets?: readonly Preset[];
  readonly native?: ScriptedHost;
  /** The listening room's media devices and page visibility. */
  readonly listening?: StudioOptions["listening"];
  readonly midi?: PageMidi;
}

export function testApplication(options: TestOptions = {}) {
  const storage = new MemoryStorage();
  globalThis.localStorage = storage;
  const window = {
    /** Window mode requests in order, as "mini true" or "recital false". */
    asked: [] as string[],
    refuse: false,
    clock: 0,
    focused: null as FocusTarget | null,
    vibrations: [] as number[],
    /** The page is in front, focused and online. */
    attentive: true,
    /** Nothing interrupts a rating request. */
    calm: true,
    /** E-mail links handed to the system, and whether the system takes them. */
    supportLinks: [] as string[],
    linksOpen: true,
    /** Shared or copied addresses. */
    shared: [] as string[],
    /** Files saved, as "Veltano-" is added to the name by the export. */
    saved: [] as { name: string; content: Blob }[],
    /** Questions asked of the user, and the answer given to each. */
    questions: [] as string[],
    agree: true,
  };
  const reviewClock = new FakeClock(START);
  const store = new FakeHost(reviewClock);
  const ask = (mode: string) => async (enabled: boolean) => {
    window.asked.push(`${mode} ${enabled}`);
    if (window.refuse) throw new Error(mode);
  };
  const effects: AppEffects = {
    desktop: true,
    askMini: ask("mini"),
    askRecital: ask("recital"),
    ask: (question) => {
      window.questions.push(question);
      return window.agree;
    },
    now: () => window.clock,
    focused: () => window.focused,
    scrollToTop: () => undefined,
    vibrate: (ms) => void window.vibrations.push(ms),
    webRate: () => null,
    saveDocument: async (name, content) => void window.saved.push({ name, content }),
    engine: async () => engineModule,
    attentive: () => window.attentive,
    review: reviewScheduler({ policy: REVIEW_POLICY, storage: reviewStorage(), host: store, safe: () => window.calm, clock: reviewClock }),
    support: {
      reviewInfo: () => store.info(),
      shellVersion: async () => "0.14.4",
      openSupport: async (kind) => {
        if (window.linksOpen) window.supportLinks.push(kind);
        return window.linksOpen;
      },
      share: async (_title, url) => {
        window.shared.push(url);
        return true;
      },
    },
    midi: options.midi ?? null,
  };
  const web = new RecordingWeb();
  const app = createApplication({
    state: initialAppState(
      initialPatternState({ ...defaultPattern(), ...options.pattern }),
      { ...defaultSettings(), lang: "en" },
      options.presets ?? [],
      { ...initialScreen, ...options.screen },
    ),
    effects,
    document: null,
    studio: (updates) =>
      new Studio({ updates, native: options.native ?? null, web, listening: options.listening, services: { midi: options.midi?.pulses ?? null } }),
    archive: (callbacks) => new PracticeArchive(callbacks),
  });
  const stored = (key: string): unknown => JSON.parse(storage.getItem(`veltano.${key}`) ?? "null");
  return { app, host: options.native, storage, window, web, stored, reviewClock, store, screen: () => app.state().screen, pattern: () => app.state().patterns.pattern };
}
