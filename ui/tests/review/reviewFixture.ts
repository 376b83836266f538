// A scheduler on a fake clock over the real review storage (fake-indexeddb), with a host that
// reports an installed store package and records every rating request.
import "fake-indexeddb/auto";
import { DATABASES } from "../../src/storage/keys";
import { REVIEW_POLICY } from "../../src/review/policy";
import type { ReviewHost, ReviewInfo } from "../../src/review/reviewHost";
import { reviewScheduler, type ReviewClock } from "../../src/review/reviewScheduler";
import { reviewStorage } from "../../src/review/reviewStorage";

export const MINUTE = 60_000;
export const HOUR = 60 * MINUTE;
export const DAY = 24 * HOUR;

// Local 10:00 on a Monday, so whole days added keep to the same time of day.
export const START = new Date(2026, 0, 5, 10, 0).getTime();

export function deleteReviewDatabase(): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase(DATABASES.review.name);
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("blocked: an open connection did not close"));
  });
}

export class FakeClock implements ReviewClock {
  private timers: { at: number; run: () => Promise<void>; live: boolean }[] = [];
  constructor(public time: number) {}

  now = () => this.time;

  startTimer = (run: () => Promise<void>, ms: number) => {
    const timer = { at: this.time + ms, run, live: true };
    this.timers.push(timer);
    return () => {
      timer.live = false;
    };
  };

  /** Moves the time on by `ms`, running each timer that falls due and the work it starts. */
  async advance(ms: number): Promise<void> {
    const end = this.time + ms;
    for (;;) {
      const due = this.timers.filter((timer) => timer.live && timer.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      due.live = false;
      this.time = due.at;
      await due.run();
    }
    this.time = end;
  }
}

export class FakeHost implements ReviewHost {
  /** The clock's times of every rating request. */
  readonly requests: number[] = [];
  constructor(
    private readonly clock: FakeClock,
    public installed: ReviewInfo | null = { platform: "windows", available: true, version: "1.0.0", build: "0" },
  ) {}
  info = () => Promise.resolve(this.installed);
  prepare = () => Promise.resolve(true);
  request = () => {
    this.requests.push(this.clock.time);
    return Promise.resolve(true);
  };
  setVersion(version: string, build = "0"): void {
    this.installed = { platform: "windows", available: true, version, build };
  }
}

/** One page's scheduler: its own storage connection, as after a restart. */
export function openPage(clock: FakeClock, host: FakeHost, safe: () => boolean = () => true) {
  const scheduler = reviewScheduler({ policy: REVIEW_POLICY, storage: reviewStorage(), host, safe, clock });
  return {
    scheduler,
    /** A counted practice at `time`, with the page busy so nothing is scheduled yet. */
    async practiceAt(time: number, eligible = true) {
      clock.time = time;
      await scheduler.activity("practice", 1, eligible);
    },
  };
}

/**
 * Practices on four days, five sessions in all, on one version: the last practice is the first
 * that makes a request allowed (three days and two hours after the first use).
 */
export const ELIGIBLE_HISTORY = [START, START + DAY, START + 2 * DAY, START + 3 * DAY, START + 3 * DAY + 2 * HOUR];
