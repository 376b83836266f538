// The application context: the current pattern and settings and every operation a panel may call.
import { createContext } from "preact";
import { useContext } from "preact/hooks";
import type { Beat, StartOptions, Studio } from "../../audio/studio";
import type { Pattern, Track } from "../../model/pattern";
import type { PatchResult } from "../../model/patternState";
import type { Settings } from "../../storage/settings";
import type { Preset } from "../../storage/presets";
import type { Hit } from "../metro/analysis";
import type { ExternalEvent } from "./externalControl";
import type { Texts } from "../texts";

export type Tab = "metro" | "practice" | "tuner" | "history";
export type View = "pendulum" | "digital" | "pro" | "stage" | "recital";
export type DialogName =
  | "cal"
  | "summary"
  | "boutique"
  | "photo"
  | "motion"
  | "ensemble"
  | "rhythm"
  | "settings"
  | "preset"
  | "editor"
  | "result";

export const TABS: readonly Tab[] = ["metro", "practice", "tuner", "history"];

/** What the root screen holds in memory. */
export interface ScreenState {
  readonly tab: Tab;
  readonly view: View;
  readonly locked: boolean;
  readonly mini: boolean;
  readonly dialog: DialogName | null;
  /** Playback is running (set once the engine has started). */
  readonly run: boolean;
  /** A start was asked for and has not settled. */
  readonly starting: boolean;
  readonly beat: Beat | null;
  readonly hit: Hit | null;
  /** Identifier of the preset last loaded, or empty. */
  readonly song: string;
  readonly notice: string;
  /** Zoomed pendulum in the full-screen and mini layout. */
  readonly zoom: boolean;
}

export const initialScreen: ScreenState = {
  tab: "metro",
  view: "pendulum",
  locked: true,
  mini: false,
  dialog: null,
  run: false,
  starting: false,
  beat: null,
  hit: null,
  song: "",
  notice: "",
  zoom: false,
};

export interface AppContext {
  readonly t: Texts;
  readonly screen: ScreenState;
  readonly pattern: Pattern;
  readonly settings: Settings;
  readonly presets: readonly Preset[];
  readonly studio: Studio;
  /** The desktop shell's bridge is in the page. */
  readonly desktop: boolean;
  /** A setlist program, a guided routine, a calibration or a backing track is running. */
  readonly program: boolean;
  readonly routine: boolean;
  readonly calibrating: boolean;
  readonly canUndo: boolean;
  /** Sample rate of the web host's audio context, once it has one. */
  webRate(): number | null;

  patch(fields: Partial<Pattern>, record?: boolean): PatchResult["status"];
  edit(trackIndex: number, fields: Partial<Track>): PatchResult["status"];
  undo(): void;
  tap(): void;
  /** A tap for grading, on the playback clock. */
  gradeTap(): void;
  start(pattern?: Pattern, options?: StartOptions): Promise<boolean>;
  stop(): void;
  /** The start/stop buttons' action: stop when running or starting, else start. */
  transport(): void;
  setTab(tab: Tab): void;
  setView(view: View): void;
  lock(flag: boolean): void;
  setZoom(flag: boolean): void;
  enterFull(): void;
  leaveFull(): void;
  toggleMini(): void;
  modal(name: DialogName | ""): void;
  notice(text: string, ms?: number): void;
  guard(action: () => unknown): Promise<void>;
  /** Lays the change over the settings and stores them; false (the old record stays) when storing failed. */
  setSettings(change: Partial<Settings>): boolean;
  /** Stores the list; false (the old list stays) when storing failed. */
  setPresets(list: readonly Preset[]): boolean;
  /** A pedal, MIDI transport, program change or clock tempo from the MIDI side. */
  external(event: ExternalEvent): void;
  /** Setlist operations (storage side). */
  select(index: number): void;
  next(): void;
  shift(n: number): void;
  stage(index?: number): void;
}

export const AppContextValue = createContext<AppContext | null>(null);

export function useApp(): AppContext {
  const app = useContext(AppContextValue);
  if (!app) throw new Error("context");
  return app;
}

/** The tempo shown and stepped: the beat's while a trainer or a map moves it, else the pattern's. */
export function shownTempo(app: Pick<AppContext, "pattern" | "screen">): number {
  const { pattern, screen } = app;
  const moving = pattern.map.length > 0 || pattern.ramp !== 0;
  return screen.run && screen.beat && moving ? screen.beat.bpm : pattern.bpm;
}
