import { afterEach, describe, expect, test, vi } from "vitest";
import { appActions } from "../../src/app/actions/registry";
import { keyAction, keyStateOf } from "../../src/app/keyboard";
import type { KeyPress, KeyState } from "../../src/app/keyConditions";
import { onStudioUpdate } from "../../src/app/studioUpdates";
import { ownClickSound } from "../../src/model/sounds";
import { defaultPattern } from "../../src/model/pattern";
import { granted, packet, ScriptedHost, settle } from "../audio/scripted";
import { testApplication } from "./testApplication";

const beat = (bpm: number, bar = 0) => ({ at: 1, beat: 1, bar, span: 0.5, bpm, index: 1 });

afterEach(() => vi.useRealTimers());

describe("pattern actions", () => {
  test("a patch is refused in the locked stage, applied and stored when unlocked, and undone", () => {
    const { app, pattern, stored } = testApplication({ screen: { view: "stage", locked: true } });
    expect(app.act.patch({ bpm: 90 })).toBe("refused");
    expect(pattern().bpm).toBe(120);
    app.act.toggleLock();
    expect(app.act.patch({ bpm: 90 })).toBe("applied");
    expect([pattern().bpm, (stored("pattern") as { bpm: number }).bpm]).toEqual([90, 90]);
    app.act.undo();
    expect([pattern().bpm, (stored("pattern") as { bpm: number }).bpm]).toEqual([120, 120]);
  });

  test("a refused pattern write keeps the new pattern current and shows the error text", () => {
    const { app, pattern, storage, screen } = testApplication();
    storage.refuse = true;
    expect(app.act.patch({ bpm: 100 })).toBe("applied");
    expect([pattern().bpm, screen().notice]).toEqual([100, "Could not complete that action. Check the file or permission."]);
  });

  test.each<[string, number, number, number]>([
    ["400 + 1 stays 400", 400, 1, 400],
    ["10.5 − 1 gives 10", 10.5, -1, 10],
    ["120 + 1 gives 121", 120, 1, 121],
  ])("tempo steps: %s, and an unchanged tempo records nothing", (_name, bpm, by, expected) => {
    const { app, pattern } = testApplication({ pattern: { bpm } });
    if (by > 0) app.act.faster();
    else app.act.slower();
    expect([pattern().bpm, app.state().patterns.undo.length]).toEqual([expected, expected === bpm ? 0 : 1]);
  });

  test("while a trainer moves the tempo, the beat's tempo is the one stepped", async () => {
    const { app, pattern } = testApplication({ pattern: { ramp: 2 } });
    await app.act.start();
    app.dispatch({ type: "beat", beat: beat(131) });
    expect(app.context(app.state()).shownTempo).toBe(131);
    app.act.faster();
    expect(pattern().bpm).toBe(132);
  });

  test("tap tempo: the first tap asks for another, the second sets the tempo", () => {
    const { app, window, pattern, screen } = testApplication();
    app.act.tap();
    expect(screen().notice).toBe("Tap tempo × 2");
    window.clock = 0.5;
    app.act.tap();
    expect(pattern().bpm).toBe(120);
    // The upper median of 0.5 s and 0.75 s.
    window.clock = 1.25;
    app.act.tap();
    expect(pattern().bpm).toBe(80);
  });

  test("the own click is refused with the Stop text while the native player plays, and taken on the web host", async () => {
    const native = testApplication({ native: new ScriptedHost() });
    const started = native.app.act.start();
    await settle();
    await native.host?.answer("start", granted);
    expect(await started).toBe(true);
    expect(native.app.act.edit(0, { sound: ownClickSound })).toBe("stop");
    expect([native.pattern().tracks[0]?.sound, native.screen().notice]).toEqual([defaultPattern().tracks[0]?.sound, "Stop"]);

    const web = testApplication();
    await web.app.act.start();
    expect(web.app.act.edit(0, { sound: ownClickSound })).toBe("applied");
  });
});

describe("transport", () => {
  test("start settles the screen running; transport stops; a stop while opening wins", async () => {
    const { app, screen } = testApplication();
    app.act.transport();
    expect(screen().starting).toBe(true);
    await settle();
    expect([screen().run, screen().starting]).toEqual([true, false]);
    app.act.transport();
    expect([screen().run, screen().starting, app.studio.run]).toEqual([false, false, 0]);

    const opening = app.act.start();
    app.act.stop();
    expect(await opening).toBe(false);
    expect([screen().run, screen().starting]).toEqual([false, false]);
  });

  test("a start that fails shows the error text and leaves the transport stopped", async () => {
    const { app, host, screen } = testApplication({ native: new ScriptedHost() });
    app.act.transport();
    await settle();
    await host?.answer("start", { noOutput: true });
    await settle();
    expect([screen().run, screen().starting, app.studio.run]).toEqual([false, false, 0]);
    expect(screen().notice).toBe("Could not complete that action. Check the file or permission.");
  });

  test("a second start while the first opens is ignored", async () => {
    const { app } = testApplication();
    const first = app.act.start();
    expect(await app.act.start()).toBe(false);
    expect(await first).toBe(true);
  });

  test("taps reach the grading side only after a run's first beat, on the playback clock less the output latency", async () => {
    const { app, web } = testApplication();
    app.act.gradeTap();
    await app.act.start();
    web.deliver(Float64Array.of(1, web.currentTime, 0, 0, 0.5, 120, app.studio.run));
    app.act.gradeTap();
    expect(app.session.practice?.tracker.recent).toEqual([app.studio.now() - app.studio.latency()]);
  });

  test.each<[string, Parameters<typeof onStudioUpdate>[1], string]>([
    ["a fault stops and shows the error text", { type: "fault" }, "Could not complete that action. Check the file or permission."],
    ["a device change stops and asks for recalibration", { type: "interrupted", packet: packet(1, { reason: 1 }) }, "Audio device changed. Recalibrate before analysis."],
    ["an interruption without a reason stops silently", { type: "interrupted", packet: packet(1) }, ""],
    ["the end of the run stops", { type: "finish", at: 3 }, ""],
  ])("%s", async (_name, update, notice) => {
    const { app, screen } = testApplication();
    await app.act.start();
    onStudioUpdate(app, update);
    expect([screen().run, app.studio.run, screen().notice]).toEqual([false, 0, notice]);
  });

  test("beats vibrate only with the setting: longer on the first beat", () => {
    const { app, window } = testApplication();
    onStudioUpdate(app, { type: "beat", ...beat(120) });
    expect(app.act.setSettings({ vibrate: true })).toBe(true);
    onStudioUpdate(app, { type: "beat", ...beat(120), beat: 0 });
    onStudioUpdate(app, { type: "beat", ...beat(120) });
    expect(window.vibrations).toEqual([34, 15]);
  });
});

describe("stored settings and presets", () => {
  test("a change becomes current only once stored; a refusal keeps the old one and shows the error text", () => {
    const { app, storage, stored, screen } = testApplication();
    expect(app.act.setSettings({ theme: "Night" })).toBe(true);
    expect([app.state().settings.theme, (stored("settings") as { theme: string }).theme]).toEqual(["Night", "Night"]);
    const list = [{ name: "One", id: "a", p: defaultPattern() }];
    expect(app.act.setPresets(list)).toBe(true);
    expect(app.state().presets).toBe(list);

    storage.refuse = true;
    expect([app.act.setSettings({ theme: "Wood" }), app.act.setPresets([])]).toEqual([false, false]);
    expect([app.state().settings.theme, app.state().presets, screen().notice]).toEqual(["Night", list, "Could not complete that action. Check the file or permission."]);
  });

  test("selecting a preset makes its pattern current and stored, loaded, and names it", async () => {
    const presets = [{ name: "Slow", id: "a", p: { ...defaultPattern(), bpm: 60 } }];
    const { app, pattern, stored, screen } = testApplication({ presets });
    app.act.select(0);
    await settle();
    expect([pattern().bpm, (stored("pattern") as { bpm: number }).bpm, screen().song, screen().notice]).toEqual([60, 60, "a", "Slow"]);
  });
});

describe("screen and window actions", () => {
  test("the mini window is asked of the shell first, not twice at once; a refusal changes nothing", async () => {
    const { app, window, screen } = testApplication({ screen: { tab: "tuner", locked: false } });
    app.act.toggleMini();
    app.act.toggleMini();
    await settle();
    expect(window.asked).toEqual(["mini true"]);
    expect([screen().mini, screen().tab, screen().view, screen().locked]).toEqual([true, "metro", "stage", true]);
    window.refuse = true;
    app.act.toggleMini();
    await settle();
    expect([screen().mini, screen().notice]).toEqual([true, "Could not complete that action. Check the file or permission."]);
  });

  test("the mini window is not offered while a setlist program plays", async () => {
    const presets = [{ name: "One", id: "a", p: defaultPattern() }];
    const { app, window } = testApplication({ presets });
    app.act.stage(0);
    await settle();
    expect(app.context(app.state()).program).toBe(true);
    app.act.toggleMini();
    await settle();
    expect(window.asked).toEqual([]);
  });

  test("full screen: entering locks and asks, leaving asks to leave, leaving from elsewhere asks nothing", async () => {
    const { app, window, screen } = testApplication({ screen: { locked: false } });
    app.act.leaveFull();
    app.act.toggleFull();
    expect([screen().view, screen().locked]).toEqual(["recital", true]);
    app.act.toggleFull();
    await settle();
    expect([screen().view, window.asked]).toEqual(["pendulum", ["recital true", "recital false"]]);
  });

  test("Escape in the stage closes the dialog and stops together; a bare press then leaves the stage", async () => {
    const { app, screen } = testApplication({ screen: { view: "stage" } });
    await app.act.start();
    app.act.modal("preset");
    app.act.stageEscape();
    expect([screen().dialog, screen().run, screen().view]).toEqual([null, false, "stage"]);
    app.act.stageEscape();
    expect(screen().view).toBe("pendulum");
  });

  test("a closed dialog hands the focus back to where it was, when that is still in the page", async () => {
    const { app, window } = testApplication();
    const focused: string[] = [];
    window.focused = { isConnected: true, focus: () => void focused.push("opener") };
    app.act.modal("rhythm");
    window.focused = null;
    app.act.modal("editor");
    app.act.closeDialog();
    await settle();
    expect([app.state().screen.dialog, focused]).toEqual([null, ["opener"]]);
  });

  test("a notice clears after its time; a newer one keeps its own time", () => {
    vi.useFakeTimers();
    const { app, screen } = testApplication();
    app.act.notice("first", 1000);
    vi.advanceTimersByTime(800);
    app.act.notice("second", 1000);
    vi.advanceTimersByTime(800);
    expect(screen().notice).toBe("second");
    vi.advanceTimersByTime(200);
    expect(screen().notice).toBe("");
  });

  test("a failure under guard shows the error text and lets the next action run", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { app, screen } = testApplication();
    await app.act.guard(() => Promise.reject(new Error("invalid")));
    expect([screen().notice, warn.mock.calls[0]]).toEqual(["Could not complete that action. Check the file or permission.", ["Error", "invalid"]]);
    warn.mockRestore();
  });
});

describe("window keys", () => {
  const keys = ["m", "M", "f", "F", "l", "L", "t", "Escape", "PageUp", "PageDown", " ", "ArrowLeft", "ArrowRight", "Enter", "x"];
  const states: KeyState[] = [];
  for (const view of ["pendulum", "digital", "pro", "stage", "recital"])
    for (const dialog of [false, true])
      for (const flags of [0, 1, 2, 3, 4, 5, 6, 7])
        states.push({ desktop: true, tab: "metro", dialog, routine: false, view, mini: (flags & 1) !== 0, locked: (flags & 2) !== 0, running: (flags & 4) !== 0, onButton: false });
  const presses: KeyPress[] = keys.map((key) => ({ key, repeat: false, modified: false, composing: false }));

  test("no press asks for two actions in any state", () => {
    const keyed = Object.values(appActions).filter((unit) => unit.key);
    for (const state of states)
      for (const press of presses) {
        const matching = keyed.filter((unit) => unit.key?.(press, state)).map((unit) => unit.name);
        expect(matching.length, `${press.key} in ${JSON.stringify(state)}: ${matching.join(", ")}`).toBeLessThanOrEqual(1);
      }
  });

  test("a key runs the same registered action as its button", async () => {
    const { app, screen } = testApplication();
    const name = keyAction(keyStateOf(app.state(), true, false), { key: " ", repeat: false, modified: false, composing: false });
    expect(name).toBe("transport");
    app.act[name!]();
    await settle();
    expect(screen().run).toBe(true);
  });
});
