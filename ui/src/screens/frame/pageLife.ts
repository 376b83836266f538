// Page life: playback stops when the page is hidden or closed; while running the screen stays awake.
import { useEffect, useRef } from "preact/hooks";

interface WakeLockSentinelLike {
  readonly released: boolean;
  release(): Promise<void>;
  addEventListener(type: "release", listener: () => void): void;
}

interface WakeLockLike {
  request(type: "screen"): Promise<WakeLockSentinelLike>;
}

const RETRY_MS = 1500;

export function usePageLife(running: boolean, hidden: () => void): void {
  const onHidden = useRef(hidden);
  onHidden.current = hidden;

  useEffect(() => {
    const leave = () => onHidden.current();
    const visibility = () => {
      if (document.visibilityState === "hidden") leave();
    };
    document.addEventListener("visibilitychange", visibility);
    window.addEventListener("pagehide", leave);
    return () => {
      document.removeEventListener("visibilitychange", visibility);
      window.removeEventListener("pagehide", leave);
    };
  }, []);

  useEffect(() => {
    const wakeLock = (navigator as { wakeLock?: WakeLockLike }).wakeLock;
    if (!running || !wakeLock) return;
    let sentinel: WakeLockSentinelLike | null = null;
    let retry = 0;
    let active = true;
    const request = () => {
      if (!active || document.visibilityState !== "visible" || (sentinel && !sentinel.released)) return;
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
            if (active) retry = window.setTimeout(request, RETRY_MS);
          });
        })
        .catch(() => undefined);
    };
    const visibility = () => {
      if (document.visibilityState === "visible") request();
    };
    request();
    document.addEventListener("visibilitychange", visibility);
    return () => {
      active = false;
      window.clearTimeout(retry);
      document.removeEventListener("visibilitychange", visibility);
      void sentinel?.release().catch(() => undefined);
    };
  }, [running]);
}
