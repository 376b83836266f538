import { describe, expect, test } from "vitest";
import { REVIEW_POLICY } from "../../src/review/policy";
import { dayNumber, recordActivity, type ReviewState } from "../../src/review/reviewState";
import { DAY, HOUR, START } from "./reviewFixture";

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
