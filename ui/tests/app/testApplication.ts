// The application over the real reducer, actions, audio controller (on a recording web host and
// an optional scripted native player) and storage (in memory); the window modes and the page's
// clock and focus are the test's.
import { createApplication } from "../../src/app/application";
import { initialAppState } from "../../src/app/appState";
import type { AppEffects, FocusTarget } from "../../src/app/effects";
import { initialScreen, type ScreenState } from "../../src/app/screenState";
import { Studio } from "../../src/audio/studio";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import { initialPatternState } from "../../src/model/patternState";
import type { Preset } from "../../src/storage/presets";
import { defaultSettings } from "../../src/storage/settings";
import { RecordingWeb, ScriptedHost } from "../audio/scripted";
import { MemoryStorage } from "../storage/memoryStorage";

export interface TestOptions {
  readonly screen?: Partial<ScreenState>;
  readonly pattern?: Partial<Pattern>;
  readonly presets?: readonly Preset[];
  readonly native?: ScriptedHost;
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
  };
  const ask = (mode: string) => async (enabled: boolean) => {
    window.asked.push(`${mode} ${enabled}`);
    if (window.refuse) throw new Error(mode);
  };
  const effects: AppEffects = {
    desktop: true,
    askMini: ask("mini"),
    askRecital: ask("recital"),
    now: () => window.clock,
    focused: () => window.focused,
    scrollToTop: () => undefined,
    vibrate: (ms) => void window.vibrations.push(ms),
    webRate: () => null,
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
    studio: (updates) => new Studio({ updates, native: options.native ?? null, web }),
  });
  const stored = (key: string): unknown => JSON.parse(storage.getItem(`veltano.${key}`) ?? "null");
  return { app, host: options.native, storage, window, web, stored, screen: () => app.state().screen, pattern: () => app.state().patterns.pattern };
}
