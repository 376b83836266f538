import { describe, expect, test } from "vitest";
import { keyAction, type KeyPress, type KeyState } from "../../src/app/keyboard";

const base: KeyState = { desktop: true, tab: "metro", dialog: false, routine: false, view: "pendulum", mini: false, locked: true, running: false, onButton: false };
const press = (key: string, extra: Partial<KeyPress> = {}): KeyPress => ({ key, repeat: false, modified: false, composing: false, ...extra });

describe("the window keyboard table", () => {
  test.each<[string, Partial<KeyState>, string, Partial<KeyPress>, string | null]>([
    ["M toggles mini on the metronome tab", {}, "m", {}, "toggleMini"],
    ["M in a browser does nothing", { desktop: false }, "m", {}, null],
    ["M in full screen does nothing", { view: "recital" }, "M", {}, null],
    ["M in the stage only in mini", { view: "stage" }, "m", {}, null],
    ["M in the mini stage leaves mini", { view: "stage", mini: true }, "m", {}, "toggleMini"],
    ["M with a dialog open does nothing", { dialog: true }, "m", {}, null],
    ["M on another tab does nothing", { tab: "tuner" }, "m", {}, null],
    ["M during a routine does nothing", { routine: true }, "m", {}, null],
    ["M repeated or composed does nothing", {}, "m", { repeat: true }, null],
    ["M while composing text does nothing", {}, "m", { composing: true }, null],
    ["F toggles full screen", {}, "f", {}, "toggleFull"],
    ["F in full screen leaves it", { view: "recital" }, "F", {}, "toggleFull"],
    ["F in the stage does nothing", { view: "stage" }, "f", {}, null],
    ["F with a modifier does nothing", {}, "f", { modified: true }, null],
    ["L outside stage and full screen does nothing", {}, "l", {}, null],
    ["L in full screen toggles the lock", { view: "recital" }, "l", {}, "toggleLock"],
    ["L in the stage toggles the lock", { view: "stage" }, "L", {}, "toggleLock"],
    ["Escape in full screen leaves it", { view: "recital" }, "Escape", {}, "leaveFull"],
    ["Escape in full screen with a dialog closes it", { view: "recital", dialog: true }, "Escape", {}, "closeDialog"],
    ["Escape in the stage", { view: "stage", dialog: true, running: true }, "Escape", {}, "stageEscape"],
    ["Escape elsewhere goes to the pendulum", { view: "digital" }, "Escape", {}, "pendulum"],
    ["Escape elsewhere with a dialog closes it", { view: "digital", dialog: true }, "Escape", {}, "closeDialog"],
    ["PageUp in the stage shifts back", { view: "stage" }, "PageUp", {}, "shiftBack"],
    ["PageUp elsewhere does nothing", {}, "PageUp", {}, null],
    ["PageUp in the stage with a dialog does nothing", { view: "stage", dialog: true }, "PageUp", {}, null],
    ["Space starts or stops", {}, " ", {}, "transport"],
    ["Space on a button is the button's", { onButton: true }, " ", {}, null],
    ["Space auto-repeated does nothing", {}, " ", { repeat: true }, null],
    ["Space with a dialog does nothing", { dialog: true }, " ", {}, null],
    ["ArrowLeft slows down", {}, "ArrowLeft", {}, "slower"],
    ["ArrowRight speeds up", {}, "ArrowRight", {}, "faster"],
    ["arrows are held by the lock in the stage", { view: "stage" }, "ArrowRight", {}, null],
    ["arrows are free in an unlocked stage", { view: "stage", locked: false }, "ArrowRight", {}, "faster"],
    ["arrows ignore the lock outside stage and full screen", { locked: true }, "ArrowLeft", {}, "slower"],
    ["arrows are held by the lock in full screen", { view: "recital" }, "ArrowLeft", {}, null],
    ["t taps the tempo", {}, "t", {}, "tap"],
    ["t is held by the lock in full screen", { view: "recital" }, "t", {}, null],
    ["t in a browser", { desktop: false }, "t", {}, "tap"],
    ["Enter while running taps for grading", { running: true }, "Enter", {}, "gradeTap"],
    ["Enter while stopped does nothing", {}, "Enter", {}, null],
    ["Enter on a button is the button's", { running: true, onButton: true }, "Enter", {}, null],
    ["PageDown moves to the next entry", {}, "PageDown", {}, "next"],
    ["PageDown in full screen does nothing", { view: "recital" }, "PageDown", {}, null],
    ["PageDown auto-repeated does nothing", {}, "PageDown", { repeat: true }, null],
  ])("%s", (_name, state, key, extra, expected) => {
    expect(keyAction({ ...base, ...state }, press(key, extra))).toBe(expected);
  });
});
