import { expect, test } from "vitest";
import { appReducer, busy, initialAppState, shownTempo, type AppState } from "../../src/app/appState";
import { initialScreen } from "../../src/app/screenState";
import { defaultPattern } from "../../src/model/pattern";
import { defaultSettings } from "../../src/storage/settings";

const state: AppState = initialAppState({ pattern: defaultPattern(), undo: [{ ...defaultPattern(), bpm: 90 }] }, defaultSettings(), []);
const beat = { at: 1, beat: 0, bar: 2, span: 0.5, bpm: 131, index: 8 };

test("a setlist step replaces the pattern and keeps the undo stack; a stop clears the graded hit", () => {
  const replaced = appReducer(state, { type: "replacePattern", pattern: { ...defaultPattern(), bpm: 70 } });
  expect([replaced.patterns.pattern.bpm, replaced.patterns.undo]).toEqual([70, state.patterns.undo]);
  const graded = { ...state, practice: { ...state.practice, hit: { ms: 12, bpm: 120 } }, screen: { ...initialScreen, run: true, beat } };
  const stopped = appReducer(graded, { type: "stopped" });
  expect([stopped.practice.hit, stopped.screen.beat, stopped.screen.run]).toEqual([null, null, false]);
});

test.each<[string, Partial<AppState["screen"]>, Partial<ReturnType<typeof defaultPattern>>, number]>([
  ["stopped: the pattern's tempo", { run: false, beat }, { ramp: 2 }, 120],
  ["running without a trainer or map: the pattern's", { run: true, beat }, {}, 120],
  ["running with a speed trainer: the beat's", { run: true, beat }, { ramp: 2 }, 131],
  ["running with a map: the beat's", { run: true, beat }, { map: [[0, 131, 4, 4]] }, 131],
])("the shown tempo %s", (_name, screen, pattern, expected) => {
  expect(shownTempo({ screen: { ...initialScreen, ...screen }, patterns: { pattern: { ...defaultPattern(), ...pattern }, undo: [] } })).toBe(expected);
});

test.each<[string, Partial<AppState["screen"]>, boolean]>([
  ["the resting pendulum is idle", {}, false],
  ["the stage is busy", { view: "stage" }, true],
  ["a notice is busy", { notice: "Saved" }, true],
  ["a start on its way is busy", { starting: true }, true],
  ["the tuner tab is busy", { tab: "tuner" }, true],
  ["the history tab is idle", { tab: "history" }, false],
])("%s", (_name, screen, expected) => {
  expect(busy({ ...state, screen: { ...initialScreen, ...screen } })).toBe(expected);
});
