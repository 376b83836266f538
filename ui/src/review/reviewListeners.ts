// The page's input drops a waiting rating request; presses also count as activity, at most once a
// minute. Closing a practice result is the one press that keeps the request: that is the calm
// moment it waits for.
import type { ReviewScheduler } from "./reviewScheduler";

const PRACTICE_CLOSE = "dialog[open] [data-practice-close]";
const ACTIVITY_EVERY_MS = 60_000;
const DOCUMENT_CANCELS = ["input", "wheel", "touchmove", "visibilitychange"] as const;
const WINDOW_CANCELS = ["blur", "offline", "pagehide", "beforeunload"] as const;

const listening = new WeakSet<Document>();

function onPracticeClose(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(PRACTICE_CLOSE) !== null;
}

function closesPracticeResult(event: Event, doc: Document): boolean {
  if (event.type === "pointerdown") return onPracticeClose(event.target);
  const { key } = event as KeyboardEvent;
  if (key === "Escape") return doc.querySelector(PRACTICE_CLOSE) !== null;
  return (key === "Enter" || key === " ") && onPracticeClose(event.target);
}

/** Installs the listeners once per document. */
export function listenForReview(scheduler: ReviewScheduler, doc: Document, win: Window, now: () => number): void {
  if (listening.has(doc)) return;
  listening.add(doc);
  let lastActivity = -Infinity;
  const press = (event: Event) => {
    if (!closesPracticeResult(event, doc)) scheduler.cancel();
    const time = now();
    if (time - lastActivity < ACTIVITY_EVERY_MS) return;
    lastActivity = time;
    void scheduler.activity();
  };
  const cancel = () => scheduler.cancel();
  // Capturing, so no handler of the application can keep an input from being seen.
  const capturing = { capture: true, passive: true };
  doc.addEventListener("pointerdown", press, capturing);
  doc.addEventListener("keydown", press, capturing);
  for (const type of DOCUMENT_CANCELS) doc.addEventListener(type, cancel, capturing);
  // Not capturing: an element losing the focus is no window losing it.
  for (const type of WINDOW_CANCELS) win.addEventListener(type, cancel, { passive: true });
}
