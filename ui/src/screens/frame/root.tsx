// The root screen: holds the screen state, the pattern and the settings, and hands the application
// context to every panel.
import type { ComponentChildren } from "preact";
import { useLayoutEffect, useMemo, useRef, useState } from "preact/hooks";
import { desktopBridge } from "../../host/desktopBridge";
import { Studio, type StartOptions, type StudioUpdate } from "../../audio/studio";
import { WebHost } from "../../audio/webHost";
import type { Pattern, Track } from "../../model/pattern";
import * as model from "../../model/patternState";
import { loadPattern, storePattern } from "../../storage/currentPattern";
import { loadPresets, storedPresetList, type Preset } from "../../storage/presets";
import { loadSettings, storedSettingsChange, type Settings } from "../../storage/settings";
import { modelFromQuery } from "../collection/designModelQuery";
import { appSetlist } from "../setlist/appSetlist";
import { MetroTab } from "../metro/metroTab";
import { texts } from "../texts";
import { AppContextValue, initialScreen, shownTempo, type AppContext, type ScreenState } from "./context";
import { DialogHost } from "./dialogHost";
import { applyDocument, setBusy } from "./documentState";
import { FloatingStop, Header } from "./header";
import { useKeyboard } from "./keyboardHook";
import { NoticeToast } from "./notice";
import { usePageLife } from "./pageLife";
import { TabPanel } from "./tabPanel";
import { externalAction } from "./externalControl";
import { addTap, tempoFromTimes } from "./tapTempo";
import { askMini, askRecital } from "./windowModes";

const NOTICE_MS = 3200;
const TAP_NOTICE_MS = 1000;

/** Listeners of taps for grading (the practice side subscribes). */
export const gradeTaps = new Set<(time: number) => void>();

/** `children` render inside the context, beside the screens. */
export function Root({ children }: { children?: ComponentChildren }) {
  const [settings, setSettingsState] = useState<Settings>(loadSettings);
  const [presets, setPresetsState] = useState<readonly Preset[]>(loadPresets);
  const [patternState, setPatternState] = useState(() => model.initialPatternState(loadPattern()));
  // An address naming a model opens the collection on it.
  const [screen, setScreenState] = useState<ScreenState>(() => (modelFromQuery(window.location.search) === null ? initialScreen : { ...initialScreen, dialog: "boutique" }));
  const t = texts(settings.lang);

  // Handlers run outside renders (audio updates, keys, timers): they read the newest values here.
  const live = useRef({ screen, patternState, settings, presets });
  live.current.settings = settings;
  live.current.presets = presets;
  const setScreen = (change: Partial<ScreenState> | ((s: ScreenState) => Partial<ScreenState>)) => {
    const current = live.current.screen;
    const next = { ...current, ...(typeof change === "function" ? change(current) : change) };
    live.current.screen = next;
    setScreenState(next);
  };
  const setPattern = (next: model.PatternState) => {
    live.current.patternState = next;
    setPatternState(next);
  };

  const onUpdate = useRef<(update: StudioUpdate) => void>(() => undefined);
  const webContext = useRef<AudioContext | null>(null);
  const studio = useMemo(
    () =>
      new Studio({
        updates: (update) => onUpdate.current(update),
        web: new WebHost({ createContext: () => (webContext.current = new AudioContext({ latencyHint: "interactive" })) }),
      }),
    [],
  );
  const noticeTimer = useRef(0);
  const focusBack = useRef<HTMLElement | null>(null);
  const taps = useRef<number[]>([]);
  const miniBusy = useRef(false);
  const desktop = desktopBridge() !== null;
  const routine = false;
  const calibrating = false;
  const program = studio.program !== null || studio.backing;

  const app: AppContext = {
    t,
    screen,
    pattern: patternState.pattern,
    settings,
    presets,
    studio,
    desktop,
    program,
    routine,
    calibrating,
    canUndo: patternState.undo.length > 0,
    webRate: () => webContext.current?.sampleRate ?? null,

    patch: (fields, record = true) => apply((state, conditions) => model.patch(state, fields, conditions, record)),
    edit: (trackIndex: number, fields: Partial<Track>) =>
      apply((state, conditions) => model.edit(state, trackIndex, fields, conditions)),
    undo: () => void apply((state, conditions) => model.undo(state, conditions)),
    tap: () => {
      taps.current = addTap(taps.current, performance.now() / 1000);
      const tempo = tempoFromTimes(taps.current);
      if (tempo === null) app.notice(`${t.tap} × 2`, TAP_NOTICE_MS);
      else app.patch({ bpm: tempo });
    },
    gradeTap: () => {
      if (!live.current.screen.run) return;
      const time = studio.now();
      for (const listener of gradeTaps) listener(time);
    },
    start: async (pattern?: Pattern, options?: StartOptions) => {
      const s = live.current.screen;
      if (s.run || s.starting) return false;
      setScreen({ starting: true });
      const started = await studio.start(pattern ?? live.current.patternState.pattern, options).catch(() => false);
      // A stop while opening already settled the screen.
      if (live.current.screen.starting) setScreen({ starting: false, run: started });
      return started;
    },
    stop: () => {
      studio.stop();
      setlist.stopped();
      setScreen({ run: false, starting: false, beat: null, hit: null });
    },
    transport: () => {
      const s = live.current.screen;
      if (s.run || s.starting) app.stop();
      else void app.start();
    },
    setTab: (tab) => {
      setScreen({ tab });
      window.scrollTo(0, 0);
    },
    setView: (view) => {
      const entering = view === "stage" || view === "recital";
      setScreen(entering ? { view, locked: true } : { view });
    },
    lock: (flag) => setScreen({ locked: flag }),
    setZoom: (flag) => setScreen({ zoom: flag }),
    enterFull: () => {
      setScreen({ view: "recital", locked: true, zoom: false });
      void app.guard(() => askRecital(true));
    },
    leaveFull: () => {
      if (live.current.screen.view !== "recital") return;
      setScreen({ view: "pendulum" });
      focusBack.current = null;
      void askRecital(false).catch(() => undefined);
    },
    toggleMini: () => {
      if (miniBusy.current || routine || calibrating || program) return;
      miniBusy.current = true;
      const mini = !live.current.screen.mini;
      void app
        .guard(async () => {
          await askMini(mini);
          setScreen({ mini, tab: "metro", locked: true, view: mini ? "stage" : "pendulum" });
        })
        .finally(() => {
          miniBusy.current = false;
        });
    },
    modal: (name) => {
      const open = live.current.screen.dialog;
      if (name === "") {
        if (open === null) return;
        setScreen({ dialog: null });
        const back = focusBack.current;
        focusBack.current = null;
        queueMicrotask(() => back?.isConnected && back.focus());
        return;
      }
      if (open === null) focusBack.current = document.activeElement as HTMLElement | null;
      setScreen({ dialog: name });
    },
    notice: (text, ms = NOTICE_MS) => {
      window.clearTimeout(noticeTimer.current);
      setScreen({ notice: text });
      noticeTimer.current = window.setTimeout(() => setScreen({ notice: "" }), ms);
    },
    guard: async (action) => {
      try {
        await action();
      } catch (error) {
        const { name, message } = error instanceof Error ? error : { name: "Error", message: String(error) };
        console.warn(name, message);
        app.notice(t.error);
        globalThis.veltanoCancelReview?.();
      }
    },
    // A change becomes current only once it is stored.
    setSettings: (change) => {
      const next = storedSettingsChange(live.current.settings, change);
      if (next === null) app.notice(t.error);
      else {
        live.current.settings = next;
        setSettingsState(next);
      }
      return next !== null;
    },
    setPresets: (list) => {
      const stored = storedPresetList(list);
      if (stored) {
        live.current.presets = list;
        setPresetsState(list);
      } else app.notice(t.error);
      return stored;
    },
    external: (event) => {
      const s = live.current.screen;
      const action = externalAction(event, {
        view: s.view,
        dialog: s.dialog !== null,
        playing: s.run || s.starting,
        bpm: live.current.patternState.pattern.bpm,
      });
      if (action === null) return;
      if (action.do === "stop") app.stop();
      // Following an external clock is the MIDI clock side's start option.
      else if (action.do === "start") void app.start();
      else if (action.do === "shift") app.shift(action.n);
      else if (action.do === "select") app.select(action.index);
      else app.patch({ bpm: action.bpm });
    },
    select: (index) => void setlist.select(index),
    next: () => void setlist.next(),
    shift: (n) => void setlist.shift(n),
    stage: (index) => void setlist.stage(index),
  };

  const setlist = useMemo(
    () =>
      appSetlist({
        app: () => liveApp.current,
        presets: () => live.current.presets,
        studio,
        replacePattern: (pattern) => setPattern({ ...live.current.patternState, pattern }),
        setSong: (song) => setScreen({ song }),
      }),
    [],
  );
  const liveApp = useRef(app);
  liveApp.current = app;

  function apply(change: (state: model.PatternState, conditions: model.PatchConditions) => model.PatchResult) {
    const s = live.current.screen;
    const result = change(live.current.patternState, {
      frozen: routine || calibrating || program || (s.locked && (s.view === "stage" || s.view === "recital")),
      playing: s.run || s.starting,
      native: studio.native !== null,
      bar: s.run && s.beat ? Math.max(0, s.beat.bar) : 0,
      beat: s.run && s.beat ? s.beat.beat : 0,
    });
    if (result.status === "stop") app.notice(t.stop);
    if (result.status !== "applied") return result.status;
    setPattern(result.state);
    if (result.engine?.kind === "volume") studio.volume(result.state.pattern);
    else if (result.engine?.kind === "live") studio.change(result.state.pattern);
    try {
      storePattern(result.state.pattern);
    } catch {
      app.notice(t.error);
    }
    return result.status;
  }

  onUpdate.current = (update) => {
    if (update.type === "beat") {
      const { type: _beat, ...beat } = update;
      setScreen({ beat, run: true });
      if (live.current.settings.vibrate) navigator.vibrate?.(beat.beat === 0 ? 34 : 15);
    } else if (update.type === "song") setlist.songChanged(update.song);
    else if (update.type === "finish") app.stop();
    else if (update.type === "interrupted") {
      app.stop();
      if (update.packet.reason === 1) app.notice(t.device);
    } else if (update.type === "fault") {
      app.stop();
      app.notice(t.error);
    }
  };

  useLayoutEffect(() => applyDocument(document, settings.lang, settings.theme, settings.textSize, t), [settings.lang, settings.theme, settings.textSize, t]);

  const busy =
    screen.view === "recital" || screen.view === "stage" || screen.starting || screen.run || screen.dialog !== null || screen.notice !== "" || screen.tab === "tuner";
  useLayoutEffect(() => setBusy(busy), [busy]);

  // The document leaving full screen (the browser's own Escape) leaves the layout too.
  useLayoutEffect(() => {
    const change = () => {
      if (!document.fullscreenElement && !desktop) app.leaveFull();
    };
    document.addEventListener("fullscreenchange", change);
    return () => document.removeEventListener("fullscreenchange", change);
  }, []);

  usePageLife(screen.run, () => {
    const s = live.current.screen;
    if (s.run || s.starting) app.stop();
  });
  useKeyboard(app, () => shownTempo({ pattern: live.current.patternState.pattern, screen: live.current.screen }));

  const chrome = screen.view !== "stage" && screen.view !== "recital" && !routine;
  return (
    <AppContextValue.Provider value={app}>
      <div class="app" data-view={screen.view} data-mini={screen.mini ? "" : undefined}>
        {chrome ? <Header /> : null}
        <main class="app-main" id="main">
          {screen.tab === "metro" ? <MetroTab /> : <TabPanel tab={screen.tab} />}
        </main>
        {screen.run && screen.tab !== "metro" && screen.tab !== "practice" ? <FloatingStop /> : null}
        {screen.dialog ? <DialogHost name={screen.dialog} /> : <NoticeToast />}
        {children}
      </div>
    </AppContextValue.Provider>
  );
}

declare global {
  // eslint-disable-next-line no-var
  var veltanoCancelReview: (() => void) | undefined;
}
