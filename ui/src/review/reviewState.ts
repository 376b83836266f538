// The stored review record and the pure rules over it: recording activities and attempts, and
// whether a request is allowed. The caller changes the record inside one storage transaction.
import { DAY_MS, type ReviewPolicy } from "./policy";

export interface ReviewState {
  /** The user switched review requests off. */
  disabled?: boolean;
  /** Time of first activity (ms since 1970). */
  firstUsed?: number;
  sessions?: number;
  /** Active calendar days. */
  days?: number;
  /** Counted actions in total. */
  core?: number;
  /** Counted actions by name. */
  counts?: Record<string, number>;
  /** Times of past attempts (ms). */
  attempts?: number[];
  /** Attempts by version. */
  versions?: Record<string, number>;
  /** The version and build seen last. */
  version?: string;
  build?: string;
  lastActive?: number;
  /** The last active day as year × 10 000 + month × 100 + day, local time. */
  lastDay?: number;
  /** Attempts in the current session. */
  sessionAttempts?: number;
  /** The current session began with a new version or build. */
  fresh?: boolean;
}

/** The installed package's version, as the host reports it. */
export interface InstalledVersion {
  readonly version: string;
  readonly build: string;
}

const YEAR_MS = 365 * DAY_MS;

/** The local calendar day of a time, as year × 10 000 + month × 100 + day. */
export function dayNumber(time: number): number {
  const date = new Date(time);
  return date.getFullYear() * 10_000 + (date.getMonth() + 1) * 100 + date.getDate();
}

function countOf(record: Readonly<Record<string, number>> | undefined, name: string): number {
  return record !== undefined && Object.hasOwn(record, name) ? (record[name] ?? 0) : 0;
}

function attemptsWithinYear(state: ReviewState, now: number): number[] {
  return (state.attempts ?? []).filter((time) => now - time < YEAR_MS);
}

/** Whether asking for a review is allowed at `now` for the installed `version`. */
export function requestAllowed(state: ReviewState, policy: ReviewPolicy, version: string, now: number): boolean {
  const { lastActive, firstUsed } = state;
  if (!policy.enabled || state.disabled || state.fresh) return false;
  if (lastActive === undefined || now < lastActive || now - lastActive >= policy.sessionGapMs) return false;
  if (firstUsed === undefined || now - firstUsed < policy.minInstallDays * DAY_MS) return false;
  if ((state.days ?? 0) < policy.minActiveDays || (state.sessions ?? 0) < policy.minSessions) return false;
  if ((state.core ?? 0) < policy.minCoreActions) return false;
  if (Object.entries(policy.actions).some(([action, minimum]) => countOf(state.counts, action) < minimum)) return false;
  if ((state.sessionAttempts ?? 0) >= policy.maxAttemptsPerSession) return false;
  if (countOf(state.versions, version) >= policy.maxAttemptsPerVersion) return false;
  const attempts = state.attempts ?? [];
  if (attempts.length > 0 && now - Math.max(...attempts) < policy.cooldownDays * DAY_MS) return false;
  return attemptsWithinYear(state, now).length < policy.maxAttemptsPer365Days;
}

/**
 * Records an activity at `now`, with a counted `action` (`count` times) or none; answers whether a
 * request is allowed now. An uncounted activity answers false.
 */
export function recordActivity(
  state: ReviewState,
  policy: ReviewPolicy,
  installed: InstalledVersion,
  now: number,
  action?: string,
  count = 1,
): boolean {
  if (!policy.enabled || state.disabled) return false;
  // A clock set back would count sessions and days twice.
  if (state.lastActive !== undefined && now < state.lastActive) return false;
  if (action !== undefined && (!Object.hasOwn(policy.actions, action) || !Number.isInteger(count) || count < 1)) return false;

  if (state.firstUsed === undefined) {
    Object.assign(state, { firstUsed: now, sessions: 0, days: 0, core: 0, counts: {}, attempts: [], versions: {} });
  }
  const changed = installed.version !== state.version || installed.build !== state.build;
  if (changed || state.lastActive === undefined || now - state.lastActive >= policy.sessionGapMs) {
    state.sessions = (state.sessions ?? 0) + 1;
    state.sessionAttempts = 0;
    state.fresh = changed;
    state.version = installed.version;
    state.build = installed.build;
  }
  const today = dayNumber(now);
  if (state.lastDay === undefined || today > state.lastDay) {
    state.days = (state.days ?? 0) + 1;
    state.lastDay = today;
  }
  state.lastActive = now;

  if (action === undefined) return false;
  state.core = (state.core ?? 0) + 1;
  state.counts = { ...state.counts, [action]: countOf(state.counts, action) + count };
  return requestAllowed(state, policy, installed.version, now);
}

/** The attempt of a candidate, recorded only while its session and version are still current. */
export interface Candidate extends InstalledVersion {
  /** When it became a candidate. */
  readonly at: number;
  /** The stored session count it belongs to. */
  readonly session: number;
}

/** Records an attempt at `now` when the candidate still stands; answers whether it was recorded. */
export function recordAttempt(state: ReviewState, policy: ReviewPolicy, candidate: Candidate, now: number): boolean {
  const current = state.sessions === candidate.session && state.version === candidate.version && state.build === candidate.build;
  if (!current || !requestAllowed(state, policy, candidate.version, now)) return false;
  state.attempts = [...attemptsWithinYear(state, now), now];
  state.sessionAttempts = (state.sessionAttempts ?? 0) + 1;
  state.versions = { ...state.versions, [candidate.version]: countOf(state.versions, candidate.version) + 1 };
  return true;
}
