// Deleting a preset is one press; the notice it shows offers an undo that puts it back in place.
import { afterEach, describe, expect, test, vi } from "vitest";
import { defaultPattern } from "../../src/model/pattern";
import type { Preset } from "../../src/storage/presets";
import { testApplication } from "./testApplication";

const preset = (id: string): Preset => ({ name: `Song ${id}`, id, p: { ...defaultPattern(), bpm: 60 + id.charCodeAt(0) - 96 } });
const names = (list: readonly Preset[] | null) => list?.map((entry) => entry.name) ?? null;

afterEach(() => vi.useRealTimers());

describe("deleting a preset with its undo", () => {
  test.each([
    // index deleted, what happens before the undo, the list after the undo
    { index: 0, meanwhile: "nothing", after: ["Song a", "Song b", "Song c"] },
    { index: 1, meanwhile: "nothing", after: ["Song a", "Song b", "Song c"] },
    { index: 2, meanwhile: "nothing", after: ["Song a", "Song b", "Song c"] },
    // The list changed meanwhile: the entry goes back at its index in the list as it is now.
    { index: 1, meanwhile: "first deleted by hand", after: ["Song c", "Song b"] },
    { index: 2, meanwhile: "new entry saved", after: ["Song a", "Song b", "Song c", "Song d"] },
  ])("index $index, $meanwhile", ({ index, meanwhile, after }) => {
    vi.useFakeTimers();
    const { app, stored, screen } = testApplication({ presets: [preset("a"), preset("b"), preset("c")] });
    const deleted = app.state().presets[index]!;
    app.act.removePreset(index);
    expect(names(app.state().presets)).not.toContain(deleted.name);
    expect(names(stored("presets") as Preset[])).toEqual(names(app.state().presets));
    expect([screen().notice, screen().noticeOffer]).toEqual([`× ${deleted.name}`, "Undo"]);

    if (meanwhile === "first deleted by hand") app.act.setPresets(app.state().presets.slice(1));
    if (meanwhile === "new entry saved") app.act.setPresets([...app.state().presets, preset("d")]);
    vi.advanceTimersByTime(5000);
    app.act.takeNoticeOffer();

    expect(names(app.state().presets)).toEqual(after);
    expect(names(stored("presets") as Preset[])).toEqual(after);
    expect(app.state().presets.find((entry) => entry.id === deleted.id)).toEqual(deleted);
    expect([screen().notice, screen().noticeOffer]).toEqual(["", ""]);
  });

  test("the undo goes with its notice: after some seconds, or once taken, it does nothing", () => {
    vi.useFakeTimers();
    const { app, screen } = testApplication({ presets: [preset("a"), preset("b")] });
    app.act.removePreset(0);
    vi.advanceTimersByTime(6000);
    expect([screen().notice, screen().noticeOffer]).toEqual(["", ""]);
    app.act.takeNoticeOffer();
    expect(names(app.state().presets)).toEqual(["Song b"]);

    app.act.removePreset(0);
    app.act.takeNoticeOffer();
    app.act.takeNoticeOffer();
    expect(names(app.state().presets)).toEqual(["Song b"]);
  });

  test("a later notice takes the place of the undo; an index past the end deletes nothing", () => {
    vi.useFakeTimers();
    const { app, screen } = testApplication({ presets: [preset("a"), preset("b")] });
    app.act.removePreset(0);
    app.act.notice("Stop");
    expect([screen().notice, screen().noticeOffer]).toEqual(["Stop", ""]);
    app.act.takeNoticeOffer();
    expect(names(app.state().presets)).toEqual(["Song b"]);

    app.act.removePreset(5);
    expect([names(app.state().presets), screen().notice]).toEqual([["Song b"], "Stop"]);
  });

  test("a refused store deletes nothing and offers no undo", () => {
    const { app, storage, screen } = testApplication({ presets: [preset("a")] });
    storage.refuse = true;
    app.act.removePreset(0);
    expect([names(app.state().presets), screen().noticeOffer]).toEqual([["Song a"], ""]);
  });
});
