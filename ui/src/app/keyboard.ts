// The window-level keyboard: which registered action a key press asks for in the current state.
import type { KeyActionName } from "./action";
import { appActions } from "./actions/registry";
import type { AppState } from "./appState";
import type { KeyPress, KeyState } from "./keyConditions";

export type { KeyPress, KeyState };

const keyed = Object.values(appActions).filter((unit) => unit.key !== undefined);

/** The action whose key binding matches; the bindings exclude each other, so the order is free. */
export function keyAction(state: KeyState, press: KeyPress): KeyActionName | null {
  const unit = keyed.find((candidate) => candidate.key?.(press, state));
  return unit ? (unit.name as KeyActionName) : null;
}

export function keyStateOf({ screen, practice }: AppState, desktop: boolean, onButton: boolean): KeyState {
  return {
    desktop,
    tab: screen.tab,
    dialog: screen.dialog !== null,
    routine: practice.routine,
    view: screen.view,
    mini: screen.mini,
    locked: screen.locked,
    running: screen.run,
    onButton,
  };
}
