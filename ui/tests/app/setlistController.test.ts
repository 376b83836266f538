import { describe, expect, test } from "vitest";
import { PracticeSegment } from "../../src/practice/segment";
import { defaultPattern, type Pattern } from "../../src/model/pattern";
import type { Preset } from "../../src/storage/presets";
import { idleSetlistState, type SetlistState } from "../../src/storage/setlistSteps";
import { SetlistController, type SetlistHost } from "../../src/app/setlistController";

const preset = (id: string, bpm: number): Preset => ({ name: `Song ${id}`, id, p: { ...defaultPattern(), bpm } });

// An application reduced to the state the rules read and a log of the effects, in order.
function application(presets: readonly Preset[], fields: Partial<SetlistState> = {}) {
  const log: unknown[][] = [];
  let state = { ...idleSetlistState, presets, loaded: "", ...fields };
  const host: SetlistHost = {
    state: () => state,
    showStage: () => log.push(["stage layout"]),
    openSetlist: () => log.push(["open setlist"]),
    closeDialog: () => log.push(["close dialog"]),
    stopSilently: async () => {
      log.push(["stop"]);
      state = { ...state, running: false };
    },
    setPattern: (pattern: Pattern) => log.push(["pattern", pattern.bpm]),
    setLoaded: (id) => {
      log.push(["loaded", id]);
      state = { ...state, loaded: id };
    },
    start: async (pattern, program) => {
      log.push(["start", pattern.bpm, program?.map((entry) => entry.bpm) ?? null]);
      state = { ...state, running: true };
      return true;
    },
    jump: (entry) => log.push(["jump", entry]),
    notice: (text) => log.push(["notice", text]),
    fail: (error) => log.push(["fail", error.message]),
    recordEntry: (entry, result) => log.push(["record", entry.id, result.bars]),
  };
  return { log, controller: new SetlistController(host), setState: (change: Partial<SetlistState>) => (state = { ...state, ...change }) };
}

const two = [preset("a", 90), preset("b", 100)];
const three = [...two, preset("c", 110)];

describe("setlist controller", () => {
  test("select while playing stops, loads and restarts with the selected preset", async () => {
    const { log, controller } = application(three, { running: true, loaded: "a" });
    await controller.select(2);
    expect(log).toEqual([["stop"], ["pattern", 110], ["loaded", "c"], ["close dialog"], ["start", 110, null]]);
  });

  test("select while stopped shows the preset's name; next without presets opens the setlist", async () => {
    const stopped = application(three);
    await stopped.controller.select(1);
    expect(stopped.log).toEqual([["pattern", 100], ["loaded", "b"], ["close dialog"], ["notice", "Song b"]]);
    const empty = application([]);
    await empty.controller.next();
    expect(empty.log).toEqual([["open setlist"]]);
  });

  test("stage (2) with two presets shows the stage layout and starts nothing", async () => {
    const { log, controller } = application(two);
    await controller.stage(2);
    expect(log).toEqual([["stage layout"], ["fail", "empty"]]);
    expect(controller.playing).toBe(false);
  });

  test("a program plays from the staged entry; each song change records the last entry and loads the new one", async () => {
    const { log, controller, setState } = application(three);
    await controller.stage(1);
    expect(log.splice(0)).toEqual([["stage layout"], ["pattern", 100], ["loaded", "b"], ["start", 100, [100, 110]]]);
    setState({ stage: true });
    await controller.next();
    await controller.select(0);
    expect(log.splice(0)).toEqual([["jump", 1], ["jump", -1]]);
    const left = new PracticeSegment(three[1]!.p);
    left.beat(three[1]!.p, { at: 0, bar: 0, beat: 0, span: 0.6, bpm: 100 });
    controller.songChanged(1, left.result(1, { ungraded: true, reason: null }, []));
    controller.songChanged(5, null);
    expect(log.splice(0)).toEqual([["record", "b", 1], ["pattern", 110], ["loaded", "c"]]);
    controller.stopped();
    expect(controller.playing).toBe(false);
  });
});
