import { describe, expect, test } from "vitest";
import { initialScreen, screenReducer, type ScreenChange, type ScreenState } from "../../src/app/screenState";

const beat = { at: 1, beat: 2, bar: 0, span: 0.5, bpm: 120, index: 2 };

describe("the screen reducer", () => {
  test.each<[string, Partial<ScreenState>, ScreenChange, Partial<ScreenState>]>([
    ["entering the stage sets the lock", { locked: false }, { type: "showView", view: "stage" }, { view: "stage", locked: true }],
    ["entering full screen by view sets the lock", { locked: false }, { type: "showView", view: "recital" }, { view: "recital", locked: true }],
    ["another layout keeps the lock as it was", { locked: false }, { type: "showView", view: "digital" }, { view: "digital", locked: false }],
    ["full screen is locked and unzoomed", { locked: false, zoom: true }, { type: "enterFull" }, { view: "recital", locked: true, zoom: false }],
    ["leaving full screen returns to the pendulum", { view: "recital" }, { type: "leaveFull" }, { view: "pendulum" }],
    ["leaving full screen from elsewhere changes nothing", { view: "digital" }, { type: "leaveFull" }, { view: "digital" }],
    ["mini on shows the locked stage of the metronome tab", { tab: "tuner", locked: false }, { type: "setMini", mini: true }, { mini: true, tab: "metro", view: "stage", locked: true }],
    ["mini off returns to the pendulum, locked", { mini: true, view: "stage", locked: false }, { type: "setMini", mini: false }, { mini: false, view: "pendulum", locked: true }],
    ["a settled start runs", { starting: true }, { type: "startSettled", started: true }, { starting: false, run: true }],
    ["a refused start settles stopped", { starting: true }, { type: "startSettled", started: false }, { starting: false, run: false }],
    ["a start settling after a stop leaves the stop", { starting: false, run: false }, { type: "startSettled", started: true }, { starting: false, run: false }],
    ["a beat means running", { starting: true }, { type: "beat", beat }, { beat, run: true }],
    ["stopping clears the beat", { run: true, beat }, { type: "stopped" }, { run: false, starting: false, beat: null }],
    ["a dialog opens and closes", { dialog: "rhythm" }, { type: "closeDialog" }, { dialog: null }],
  ])("%s", (_name, before, change, after) => {
    const state = { ...initialScreen, ...before };
    expect(screenReducer(state, change)).toEqual({ ...state, ...after });
  });

  test("a change that changes nothing keeps the same state", () => {
    expect(screenReducer(initialScreen, { type: "leaveFull" })).toBe(initialScreen);
    expect(screenReducer(initialScreen, { type: "startSettled", started: true })).toBe(initialScreen);
  });
});
