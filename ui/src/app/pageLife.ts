// Page life: playback stops when the page is hidden or closed; while running the screen stays awake;
// the practice archive closes with the page.
import type { AppRuntime } from "./runtime";
import { playing } from "./screenState";

interface WakeLockSentinelLike {
  readonly released: boolean;
  release(): Promise<void>;
  addEventListener(type: "release", listener: () => void): void;
}

interface WakeLockLike {
  request(type: "screen"): Promise<WakeLockSentinelLike>;
}

const RETRY_MS = 1500;

/** Holds a screen wake lock until the returned release is called. */
function keepAwake(win: Window, doc: Document, wakeLock: WakeLockLike): () => void {
  let sentinel: WakeLockSentinelLike | null = null;
  let retry = 0;
  let active = true;
  const request = () => {
    if (!active || doc.visibilityState !== "visible" || (sentinel && !sentinel.released)) return;
    wakeLock
      .request("screen")
      .then((lock) => {
        if (!active) {
          void lock.release();
          return;
        }
        sentinel = lock;
        // The system may take the lock back (a low battery, a hidden page); ask again shortly.
        lock.addEventListener("release", () => {
          if (active) retry = win.setTimeout(request, RETRY_MS);
        });
      })
      .catch(() => undefined);
  };
  const visibility = () => {
    if (doc.visibilityState === "visible") request();
  };
  request();
  doc.addEventListener("visibilitychange", visibility);
  return () => {
    active = false;
    win.clearTimeout(retry);
    doc.removeEventListener("visibilitychange", visibility);
    void sentinel?.release().catch(() => undefined);
  };
}

/** Follows the page's life and the running state; returns the removal. */
export function watchPageLife(app: AppRuntime, win: Window, doc: Document): () => void {
  const leave = () => {
    if (app.state().practice.calibrating) app.act.endCalibration("failed");
    if (playing(app.state().screen)) app.act.stop();
    if (app.state().listening.mic !== 0 || app.studio.listening.requesting !== 0) void app.act.listen(false);
  };
  const visibility = () => {
    if (doc.visibilityState === "hidden") leave();
  };
  // The archive closes with the page for good; a page kept for going back keeps it open.
  const gone = (event: PageTransitionEvent) => {
    if (!event.persisted) void app.archive.close();
  };
  doc.addEventListener("visibilitychange", visibility);
  win.addEventListener("pagehide", leave);
  win.addEventListener("pagehide", gone);

  const wakeLock = (win.navigator as { wakeLock?: WakeLockLike }).wakeLock;
  let release: (() => void) | null = null;
  const follow = (running: boolean) => {
    if (running && !release && wakeLock) release = keepAwake(win, doc, wakeLock);
    else if (!running && release) {
      release();
      release = null;
    }
  };
  follow(app.state().screen.run);
  const unsubscribe = app.subscribe((state) => follow(state.screen.run));

  return () => {
    unsubscribe();
    follow(false);
    doc.removeEventListener("visibilitychange", visibility);
    win.removeEventListener("pagehide", leave);
    win.removeEventListener("pagehide", gone);
  };
}
