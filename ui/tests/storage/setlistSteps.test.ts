import { describe, expect, test } from "vitest";
import { defaultPattern } from "../../src/model/pattern";
import type { Preset } from "../../src/storage/presets";
import { idleSetlistState, nextStep, selectStep, shiftStep, stageStep, type SetlistState } from "../../src/storage/setlistSteps";

const preset = (id: string, bpm: number): Preset => ({ name: `Song ${id}`, id, p: { ...defaultPattern(), bpm } });
const presets = [preset("a", 90), preset("b", 100), preset("c", 110)];
const state = (fields: Partial<SetlistState> = {}): SetlistState => ({ ...idleSetlistState, presets, loaded: "", ...fields });
const loads = (id: string, restart = false) => ({ kind: "load", preset: presets.find((entry) => entry.id === id), restart });

describe("select, next and shift", () => {
  test("with three presets and the third loaded, next selects the first and shift (1) does nothing", () => {
    const third = state({ loaded: "c" });
    expect(nextStep(third)).toMatchObject(loads("a"));
    expect(shiftStep(third, 1)).toEqual({ kind: "ignore" });
    expect(shiftStep(third, -1)).toMatchObject(loads("b"));
  });

  test("select while playing loads the preset and asks for a restart", () => {
    const step = selectStep(state({ running: true, loaded: "a" }), 1);
    expect(step).toMatchObject(loads("b", true));
    expect(step.kind === "load" && step.pattern.bpm).toBe(100);
  });

  test("next takes the first with none loaded, opens the dialog without presets, and is shift (1) on stage", () => {
    expect(nextStep(state())).toMatchObject(loads("a"));
    expect(nextStep(state({ presets: [] }))).toEqual({ kind: "dialog" });
    expect(nextStep(state({ stage: true, loaded: "c" }))).toEqual({ kind: "ignore" });
    expect(nextStep(state({ stage: true, loaded: "a" }))).toMatchObject(loads("b"));
  });

  test.each<[string, Partial<SetlistState>, "select" | "next" | "shift"]>([
    ["an assignment", { assignment: true }, "select"],
    ["ensemble pairing", { pairing: true }, "select"],
    ["a backing track", { backing: true }, "select"],
    ["a calibration", { calibrating: true }, "select"],
    ["a guided routine", { routine: true }, "next"],
    ["a guided routine", { routine: true }, "shift"],
  ])("%s makes %s do nothing", (_, fields, operation) => {
    const current = state({ ...fields, loaded: "a" });
    const step = operation === "select" ? selectStep(current, 1) : operation === "next" ? nextStep(current) : shiftStep(current, 1);
    expect(step).toEqual({ kind: "ignore" });
  });

  test("a select past the list does nothing", () => {
    expect(selectStep(state(), 3)).toEqual({ kind: "ignore" });
  });

  test("while a program plays, select, next and shift jump within it", () => {
    // Staged from the second preset: the program holds b and c.
    const playing = state({ running: true, loaded: "b", stage: true, program: ["b", "c"], programEntry: 0 });
    expect(selectStep(playing, 2)).toEqual({ kind: "jump", entry: 1 });
    expect(selectStep(playing, 0)).toEqual({ kind: "jump", entry: -1 });
    expect(nextStep(playing)).toEqual({ kind: "jump", entry: 1 });
    expect(shiftStep({ ...playing, programEntry: 1 }, -1)).toEqual({ kind: "jump", entry: 0 });
  });
});

describe("stage", () => {
  test("stage (2) with two presets shows the stage with no program and the failure empty", () => {
    const step = stageStep(state({ presets: presets.slice(0, 2) }), 2);
    expect(step).toMatchObject({ kind: "stage", program: null });
    expect(step.kind === "stage" && step.failure?.message).toBe("empty");
  });

  test("with an index the program runs from there to the end; without one only the layout changes", () => {
    const step = stageStep(state(), 1);
    expect(step.kind === "stage" && step.program?.map((entry) => entry.id)).toEqual(["b", "c"]);
    expect(stageStep(state())).toEqual({ kind: "stage", program: null, failure: null });
  });

  test("ignored while running or while a track is being prepared", () => {
    expect(stageStep(state({ running: true }), 0)).toEqual({ kind: "ignore" });
    expect(stageStep(state({ preparing: true }))).toEqual({ kind: "ignore" });
  });
});
