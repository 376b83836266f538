// When the application may ask for a store rating. The application counts only practices.

export interface ReviewPolicy {
  /** The scheduler works at all. */
  readonly enabled: boolean;
  /** Days since first use. */
  readonly minInstallDays: number;
  /** Distinct calendar days with activity. */
  readonly minActiveDays: number;
  /** Sessions: activity separated by `sessionGapMs` or a new version. */
  readonly minSessions: number;
  /** Counted actions in total. */
  readonly minCoreActions: number;
  /** Days since the last attempt. */
  readonly cooldownDays: number;
  readonly maxAttemptsPer365Days: number;
  readonly maxAttemptsPerVersion: number;
  readonly maxAttemptsPerSession: number;
  /** Inactivity that starts a new session. */
  readonly sessionGapMs: number;
  /** Wait between becoming a candidate and asking. */
  readonly delayMs: number;
  /** A candidate older than this is dropped. */
  readonly maxWaitMs: number;
  /** Counted actions and the minimum count of each. */
  readonly actions: Readonly<Record<string, number>>;
}

export const REVIEW_POLICY: ReviewPolicy = {
  enabled: true,
  minInstallDays: 3,
  minActiveDays: 3,
  minSessions: 5,
  minCoreActions: 5,
  cooldownDays: 60,
  maxAttemptsPer365Days: 3,
  maxAttemptsPerVersion: 1,
  maxAttemptsPerSession: 1,
  sessionGapMs: 1_800_000,
  delayMs: 3000,
  maxWaitMs: 90_000,
  actions: { practice: 5 },
};

export const DAY_MS = 86_400_000;
