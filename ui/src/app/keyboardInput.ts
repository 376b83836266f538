// Window-level keys, read through the key bindings of the registered actions.
import { keyAction, keyStateOf } from "./keyboard";
import type { AppRuntime } from "./runtime";

function typing(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (target.isContentEditable) return true;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  return target instanceof HTMLInputElement && !["button", "checkbox", "radio", "range", "submit"].includes(target.type);
}

// Space and Enter belong to the focused control when it has its own activation.
function onButton(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.closest("button, a[href], summary, input, [role=button], [role=slider], [role=switch]") !== null;
}

/** Listens for window keys; returns the removal. */
export function listenToKeys(app: AppRuntime, win: Window): () => void {
  const keydown = (event: KeyboardEvent) => {
    if (typing(event.target) && event.key !== "Escape") return;
    const name = keyAction(keyStateOf(app.state(), app.effects.desktop, onButton(event.target)), {
      key: event.key,
      repeat: event.repeat,
      modified: event.altKey || event.ctrlKey || event.metaKey,
      composing: event.isComposing,
    });
    if (name === null) return;
    event.preventDefault();
    app.act[name]();
  };
  win.addEventListener("keydown", keydown);
  return () => win.removeEventListener("keydown", keydown);
}
