import { describe, expect, test } from "vitest";
import { REVIEW_POLICY } from "../../src/review/policy";
import { dayNumber, recordActivity, requestAllowed, type ReviewState } from "../../src/review/reviewState";
import { DAY, HOUR, MINUTE, START } from "./reviewFixture";

const INSTALLED = { version: "1.0.0", build: "7" };

// A record of two sessions on one version, last active an hour after the start.
function used(): ReviewState {
  const state: ReviewState = {};
  recordActivity(state, REVIEW_POLICY, INSTALLED, START, "practice");
  recordActivity(state, REVIEW_POLICY, INSTALLED, START + HOUR, "practice");
  return state;
}

describe("recording an activity", () => {
  test("counts sessions, days and actions; the first session is fresh, a later one is not", () => {
    const state = used();
    expect(state).toMatchObject({ firstUsed: START, sessions: 2, days: 1, core: 2, counts: { practice: 2 }, fresh: false, version: "1.0.0", build: "7", lastActive: START + HOUR, lastDay: dayNumber(START) });
    expect(recordActivity(state, REVIEW_POLICY, INSTALLED, START + HOUR + 60_000)).toBe(false);
    expect(state).toMatchObject({ sessions: 2, core: 2, lastActive: START + HOUR + 60_000 });
    recordActivity(state, REVIEW_POLICY, { version: "1.0.0", build: "8" }, START + DAY, "practice", 3);
    expect(state).toMatchObject({ sessions: 3, days: 2, core: 3, counts: { practice: 5 }, fresh: true, build: "8", sessionAttempts: 0 });
  });

  test.each<[string, (state: ReviewState) => boolean]>([
    ["a time before the last activity", (state) => recordActivity(state, REVIEW_POLICY, INSTALLED, START + HOUR - 1, "practice")],
    ["an action that is not counted", (state) => recordActivity(state, REVIEW_POLICY, INSTALLED, START + 2 * HOUR, "tune")],
    ["an inherited name as action", (state) => recordActivity(state, REVIEW_POLICY, INSTALLED, START + 2 * HOUR, "toString")],
    ["a count of 0", (state) => recordActivity(state, REVIEW_POLICY, INSTALLED, START + 2 * HOUR, "practice", 0)],
    ["a count of 1.5", (state) => recordActivity(state, REVIEW_POLICY, INSTALLED, START + 2 * HOUR, "practice", 1.5)],
    ["requests switched off", (state) => recordActivity({ ...state, disabled: true }, REVIEW_POLICY, INSTALLED, START + 2 * HOUR, "practice")],
    ["the policy off", (state) => recordActivity(state, { ...REVIEW_POLICY, enabled: false }, INSTALLED, START + 2 * HOUR, "practice")],
  ])("%s records nothing", (_, record) => {
    const state = used();
    const before = structuredClone(state);
    expect(record(state)).toBe(false);
    expect(state).toEqual(before);
  });
});

test.each([
  [new Date(2026, 0, 5, 0, 0).getTime(), 20260105],
  [new Date(2026, 11, 31, 23, 59).getTime(), 20261231],
])("day number of %i is %i", (time, day) => {
  expect(dayNumber(time)).toBe(day);
});

describe("a request is allowed only within every bound", () => {
  const now = START + 400 * DAY;
  // Exactly at every bound: 3 days installed, 3 active days, 5 sessions and practices, the last
  // activity just inside the session, the last attempt 60 days ago and two within the year.
  const atBounds = (): ReviewState => ({
    firstUsed: now - 3 * DAY,
    days: 3,
    sessions: 5,
    core: 5,
    counts: { practice: 5 },
    lastActive: now - 30 * MINUTE + 1,
    sessionAttempts: 0,
    versions: { "0.9.0": 1 },
    attempts: [now - 60 * DAY, now - 364 * DAY],
    version: "1.0.0",
    build: "7",
  });
  test("at every bound it is", () => {
    expect(requestAllowed(atBounds(), REVIEW_POLICY, "1.0.0", now)).toBe(true);
  });
  test.each<[string, Partial<ReviewState>]>([
    ["installed a moment less than 3 days", { firstUsed: now - 3 * DAY + 1 }],
    ["2 active days", { days: 2 }],
    ["4 sessions", { sessions: 4 }],
    ["4 counted actions", { core: 4 }],
    ["4 practices", { counts: { practice: 4 } }],
    ["the last activity 30 minutes ago", { lastActive: now - 30 * MINUTE }],
    ["the last activity after now", { lastActive: now + 1 }],
    ["an attempt in this session", { sessionAttempts: 1 }],
    ["an attempt for this version", { versions: { "1.0.0": 1 } }],
    ["the last attempt a moment less than 60 days ago", { attempts: [now - 60 * DAY + 1, now - 364 * DAY] }],
    ["three attempts within 365 days", { attempts: [now - 60 * DAY, now - 200 * DAY, now - 365 * DAY + 1] }],
    ["a fresh session", { fresh: true }],
  ])("%s: it is not", (_name, fields) => {
    expect(requestAllowed({ ...atBounds(), ...fields }, REVIEW_POLICY, "1.0.0", now)).toBe(false);
  });
  test("an attempt 365 days ago no longer counts against the year", () => {
    expect(requestAllowed({ ...atBounds(), attempts: [now - 60 * DAY, now - 200 * DAY, now - 365 * DAY] }, REVIEW_POLICY, "1.0.0", now)).toBe(true);
  });
});
