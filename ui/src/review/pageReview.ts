// The page's one review scheduler, over the desktop host, the review database and the wall clock,
// with its listeners on this document.
import type { DesktopBridge } from "../host/desktopBridge";
import { REVIEW_POLICY } from "./policy";
import { desktopReviewHost, type ReviewHost } from "./reviewHost";
import { listenForReview } from "./reviewListeners";
import { reviewScheduler, type ReviewClock, type ReviewScheduler } from "./reviewScheduler";
import { reviewStorage } from "./reviewStorage";
import { safeMoment } from "./safeMoment";

const wallClock: ReviewClock = {
  now: () => Date.now(),
  startTimer(run, ms) {
    const timer = window.setTimeout(run, ms);
    return () => window.clearTimeout(timer);
  },
};

export interface PageReview {
  readonly scheduler: ReviewScheduler;
  readonly host: ReviewHost;
}

let page: PageReview | null = null;

/** Made on first use; later calls answer the same. */
export function pageReview(bridge: DesktopBridge | null): PageReview {
  if (page !== null) return page;
  const host = desktopReviewHost(bridge);
  const scheduler = reviewScheduler({
    policy: REVIEW_POLICY,
    storage: reviewStorage(),
    host,
    safe: () => safeMoment(document, navigator.onLine, globalThis.veltanoBusy === true),
    clock: wallClock,
  });
  listenForReview(scheduler, document, window, wallClock.now);
  page = { scheduler, host };
  return page;
}
