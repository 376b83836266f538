// What the screen shows, as a pure reducer over named changes.
import type { Beat } from "../audio/beat";

export type Tab = "metro" | "practice" | "tuner" | "history";
export type View = "pendulum" | "digital" | "pro" | "stage" | "recital";
/** Dialogs with a body; a feature adds its name with its screen. */
export type DialogName = "boutique" | "rhythm" | "settings" | "preset" | "editor" | "photo" | "cal" | "result" | "motion";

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
  /** Identifier of the preset last loaded, or empty. */
  readonly song: string;
  readonly notice: string;
  /** The label of the notice's one button (as "Undo"), or empty. */
  readonly noticeOffer: string;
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
  song: "",
  notice: "",
  noticeOffer: "",
  zoom: false,
};

export type ScreenChange =
  | { readonly type: "showTab"; readonly tab: Tab }
  | { readonly type: "showView"; readonly view: View }
  | { readonly type: "setLock"; readonly locked: boolean }
  | { readonly type: "setZoom"; readonly zoom: boolean }
  | { readonly type: "enterFull" }
  | { readonly type: "leaveFull" }
  | { readonly type: "setMini"; readonly mini: boolean }
  | { readonly type: "openDialog"; readonly dialog: DialogName }
  | { readonly type: "closeDialog" }
  | { readonly type: "showNotice"; readonly text: string; readonly offer?: string }
  | { readonly type: "starting" }
  | { readonly type: "startSettled"; readonly started: boolean }
  | { readonly type: "stopped" }
  | { readonly type: "beat"; readonly beat: Beat }
  | { readonly type: "loadSong"; readonly song: string };

const lockedViews: readonly View[] = ["stage", "recital"];

export function screenReducer(state: ScreenState, change: ScreenChange): ScreenState {
  switch (change.type) {
    case "showTab":
      return { ...state, tab: change.tab };
    case "showView":
      // Entering the stage or the full-screen layout always sets the tempo lock.
      return lockedViews.includes(change.view) ? { ...state, view: change.view, locked: true } : { ...state, view: change.view };
    case "setLock":
      return { ...state, locked: change.locked };
    case "setZoom":
      return { ...state, zoom: change.zoom };
    case "enterFull":
      return { ...state, view: "recital", locked: true, zoom: false };
    case "leaveFull":
      return state.view === "recital" ? { ...state, view: "pendulum" } : state;
    case "setMini":
      return { ...state, mini: change.mini, tab: "metro", locked: true, view: change.mini ? "stage" : "pendulum" };
    case "openDialog":
      return { ...state, dialog: change.dialog };
    case "closeDialog":
      return { ...state, dialog: null };
    case "showNotice":
      return { ...state, notice: change.text, noticeOffer: change.offer ?? "" };
    case "starting":
      return { ...state, starting: true };
    case "startSettled":
      // A stop while opening already settled the screen.
      return state.starting ? { ...state, starting: false, run: change.started } : state;
    case "stopped":
      return { ...state, run: false, starting: false, beat: null };
    case "beat":
      return { ...state, beat: change.beat, run: true };
    case "loadSong":
      return { ...state, song: change.song };
  }
}

/** Running, or a start is on its way. */
export function playing(state: ScreenState): boolean {
  return state.run || state.starting;
}
