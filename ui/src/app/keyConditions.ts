// What a window key press is read against: the screen state as keys see it, the press itself, and
// the conditions the key table shares.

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

/** An action's key binding: true when this press in this state asks for the action. */
export type KeyTest = (press: KeyPress, state: KeyState) => boolean;

export const isFull = (state: KeyState): boolean => state.view === "recital";
export const isStage = (state: KeyState): boolean => state.view === "stage";

/** No auto-repeat and no modifier. */
export const plain = (press: KeyPress): boolean => !press.repeat && !press.modified;

/** A plain press that is not part of a text composition. */
export const letter = (press: KeyPress): boolean => plain(press) && !press.composing;

/** The desktop shell's window keys (M, F, L) work on the metronome tab with nothing else open. */
export const shellKeys = (state: KeyState): boolean => state.desktop && state.tab === "metro" && !state.dialog && !state.routine;

/** The tempo keys are held by a dialog and by the lock in the stage and full-screen layouts. */
export const tempoFree = (state: KeyState): boolean => !state.dialog && !(state.locked && (isStage(state) || isFull(state)));

export const pressed = (press: KeyPress, ...keys: readonly string[]): boolean => keys.includes(press.key);
