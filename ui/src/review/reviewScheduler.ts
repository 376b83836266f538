// Decides when to ask for a store rating: a counted action that makes a request allowed becomes
// the candidate; once the page is idle it is asked `delayMs` later, if the moment is still calm.
// Any input, leaving idle or a new counted action drops the candidate. Failures are swallowed:
// the application is never disturbed by a rating request.
import type { ReviewPolicy } from "./policy";
import type { ReviewHost } from "./reviewHost";
import { recordActivity, recordAttempt, type Candidate } from "./reviewState";
import type { ReviewStorage } from "./reviewStorage";

export interface ReviewClock {
  now(): number;
  /** Runs `run` once after `ms` (the work it starts is its promise); the answer stops it. */
  startTimer(run: () => Promise<void>, ms: number): () => void;
}

export interface ReviewSchedulerParts {
  readonly policy: ReviewPolicy;
  readonly storage: ReviewStorage;
  readonly host: ReviewHost;
  /** Whether asking now would interrupt nothing. */
  readonly safe: () => boolean;
  readonly clock: ReviewClock;
}

export interface ReviewScheduler {
  /** Records an activity; a counted `action` may make a candidate. Never fails. */
  activity(action?: string, count?: number, eligible?: boolean): Promise<void>;
  /** Drops the candidate. */
  cancel(): void;
  setIdle(idle: boolean): void;
  /** The policy is on and the user has not switched requests off; fails when the record cannot be read. */
  enabled(): Promise<boolean>;
  /** Stores the user's switch; fails when it cannot be stored. */
  setEnabled(on: boolean): Promise<void>;
}

export function reviewScheduler({ policy, storage, host, safe, clock }: ReviewSchedulerParts): ReviewScheduler {
  let candidate: Candidate | null = null;
  let stopTimer: (() => void) | null = null;
  let idle = false;
  // Advanced by every cancel, so an activity still in flight cannot make a stale candidate.
  let changes = 0;

  function cancel(): void {
    changes += 1;
    stopTimer?.();
    stopTimer = null;
    candidate = null;
  }

  function schedule(): void {
    if (!idle || candidate === null) return;
    stopTimer?.();
    const waiting = candidate;
    stopTimer = clock.startTimer(() => {
      stopTimer = null;
      return ask(waiting);
    }, policy.delayMs);
  }

  function stands(waiting: Candidate): boolean {
    return waiting === candidate && idle && clock.now() - waiting.at <= policy.maxWaitMs && safe();
  }

  async function ask(waiting: Candidate): Promise<void> {
    try {
      if (!stands(waiting) || !(await host.prepare()) || !stands(waiting)) return;
      const recorded = await storage.update((state) => recordAttempt(state, policy, waiting, clock.now()));
      // Input while the attempt was stored dropped the candidate: that is no calm moment either.
      if (recorded && stands(waiting)) await host.request();
    } catch {
      // A failed request is not asked again: the attempt stays recorded.
    } finally {
      if (candidate === waiting) candidate = null;
    }
  }

  return {
    async activity(action, count = 1, eligible = true) {
      try {
        if (action !== undefined) cancel();
        const noted = changes;
        const now = clock.now();
        if (!policy.enabled) return;
        const info = await host.info();
        if (!info?.available || !info.version || !info.build) return;
        const installed = { version: info.version, build: info.build };
        const session = await storage.update((state) =>
          recordActivity(state, policy, installed, now, action, count) ? (state.sessions ?? 0) : null,
        );
        if (session === null || !eligible || noted !== changes) return;
        candidate = { at: now, session, ...installed };
        schedule();
      } catch {
        // Storage and host failures leave the application undisturbed.
      }
    },
    cancel,
    setIdle(next) {
      if (next === idle) return;
      if (!next) cancel();
      idle = next;
      schedule();
    },
    async enabled() {
      if (!policy.enabled) return false;
      return !(await storage.update((state) => state.disabled === true));
    },
    async setEnabled(on) {
      cancel();
      await storage.update((state) => {
        state.disabled = !on;
      });
    },
  };
}
