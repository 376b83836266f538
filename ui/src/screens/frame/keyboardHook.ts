// Window-level keys, read through the keyboard table.
import { useLayoutEffect, useRef } from "preact/hooks";
import { roundTempo } from "../../model/pattern";
import type { AppContext } from "./context";
import { keyAction, type KeyAction } from "./keyboard";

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

export function useKeyboard(app: AppContext, tempo: () => number): void {
  const current = useRef(app);
  current.current = app;

  useLayoutEffect(() => {
    const keydown = (event: KeyboardEvent) => {
      const app = current.current;
      if (typing(event.target) && event.key !== "Escape") return;
      const s = app.screen;
      const action = keyAction(
        {
          desktop: app.desktop,
          tab: s.tab,
          dialog: s.dialog !== null,
          routine: app.routine,
          view: s.view,
          mini: s.mini,
          locked: s.locked,
          running: s.run,
          onButton: onButton(event.target),
        },
        {
          key: event.key,
          repeat: event.repeat,
          modified: event.altKey || event.ctrlKey || event.metaKey,
          composing: event.isComposing,
        },
      );
      if (action === null) return;
      event.preventDefault();
      run(app, action, tempo);
    };
    window.addEventListener("keydown", keydown);
    return () => window.removeEventListener("keydown", keydown);
  }, []);
}

function run(app: AppContext, action: KeyAction, tempo: () => number): void {
  const s = app.screen;
  switch (action) {
    case "toggleMini":
      return app.toggleMini();
    case "toggleFull":
      return s.view === "recital" ? app.leaveFull() : app.enterFull();
    case "toggleLock":
      return app.lock(!s.locked);
    case "leaveFull":
      return app.leaveFull();
    case "closeDialog":
      return app.modal("");
    case "stageEscape":
      if (s.dialog !== null) app.modal("");
      if (s.run || s.starting) return app.stop();
      if (s.dialog !== null) return;
      return s.mini ? app.toggleMini() : app.setView("pendulum");
    case "shiftBack":
      return app.shift(-1);
    case "transport":
      return app.transport();
    case "slower":
    case "faster": {
      const next = roundTempo(tempo() + (action === "faster" ? 1 : -1));
      if (next !== tempo()) app.patch({ bpm: next });
      return;
    }
    case "tap":
      return app.tap();
    case "gradeTap":
      return app.gradeTap();
    case "next":
      return app.next();
    case "pendulum":
      return app.setView("pendulum");
  }
}
