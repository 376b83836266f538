// The window-level keyboard: which action a key press asks for in the current screen state.

export interface KeyState {
  readonly desktop: boolean;
  readonly tab: string;
  readonly dialog: boolean;
  readonly routine: boolean;
  readonly view: string;
  readonly mini: boolean;
  readonly locked: boolean;
  readonly running: boolean;
  /** Focus is on a button (or a control that takes Space and Enter itself). */
  readonly onButton: boolean;
}

export interface KeyPress {
  readonly key: string;
  readonly repeat: boolean;
  readonly modified: boolean;
  readonly composing: boolean;
}

export type KeyAction =
  | "toggleMini"
  | "toggleFull"
  | "toggleLock"
  | "leaveFull"
  | "closeDialog"
  | "stageEscape"
  | "shiftBack"
  | "transport"
  | "slower"
  | "faster"
  | "tap"
  | "gradeTap"
  | "next"
  | "pendulum";

export function keyAction(state: KeyState, press: KeyPress): KeyAction | null {
  const full = state.view === "recital";
  const stage = state.view === "stage";
  const plain = !press.repeat && !press.modified;
  const letter = plain && !press.composing;
  const shellKeys = state.desktop && state.tab === "metro" && !state.dialog && !state.routine;
  const tempoFree = !state.dialog && !(state.locked && (stage || full));

  switch (press.key) {
    case "m":
    case "M":
      return letter && shellKeys && !full && (!stage || state.mini) ? "toggleMini" : null;
    case "f":
    case "F":
      return letter && shellKeys && !stage ? "toggleFull" : null;
    case "l":
    case "L":
      return letter && shellKeys && (full || stage) ? "toggleLock" : null;
    case "Escape":
      // In the stage a dialog closes and a run stops together; only a bare press leaves.
      if (stage) return "stageEscape";
      return state.dialog ? "closeDialog" : full ? "leaveFull" : "pendulum";
    case "PageUp":
      return stage && !state.dialog ? "shiftBack" : null;
    case " ":
      return plain && !state.dialog && !state.onButton ? "transport" : null;
    case "ArrowLeft":
      return plain && tempoFree ? "slower" : null;
    case "ArrowRight":
      return plain && tempoFree ? "faster" : null;
    case "t":
      return plain && tempoFree ? "tap" : null;
    case "Enter":
      return plain && state.running && !state.onButton ? "gradeTap" : null;
    case "PageDown":
      return plain && !state.dialog && !full ? "next" : null;
    default:
      return null;
  }
}
