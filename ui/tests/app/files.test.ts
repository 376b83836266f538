// The pattern's click saved from the application: the file named by its format, the bytes of the
// current pattern, and a failed export shown by the guard with nothing saved; the History tab's
// sessions as a CSV table.
import { afterEach, describe, expect, test, vi } from "vitest";
import { exportMidi } from "../../src/files/patternExport";
import { session } from "../history/historyFixtures";
import { testApplication } from "./testApplication";

describe("click export", () => {
  test("MIDI of the current pattern is saved as click.mid", async () => {
    const { app, window, pattern } = testApplication({ pattern: { bpm: 97.5, groups: [3], tracks: [{ steps: [2, 0, 1], sound: 10, gain: 1 }] } });
    await app.act.exportClick("midi", 3);
    expect(window.saved.map(({ name, content }) => [name, content.type])).toEqual([["click.mid", "audio/midi"]]);
    expect(new Uint8Array(await window.saved[0]!.content.arrayBuffer())).toEqual(exportMidi(pattern(), 3));
  });

  test("WAV of the current pattern is saved as click.wav, two bars at 120 lasting 4 s", async () => {
    const { app, window } = testApplication({ pattern: { mute: true } });
    await app.act.exportClick("wav", 2);
    expect(window.saved.map(({ name, content }) => [name, content.type, content.size])).toEqual([["click.wav", "audio/wav", 44 + 4 * 96000]]);
  });

  test("a render past five minutes fails under the guard: the error text, the word in the console, no file", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const { app, window, screen } = testApplication({ pattern: { bpm: 10 } });
    await app.act.guard(() => app.act.exportClick("wav", 128));
    expect([window.saved, screen().notice]).toEqual([[], "Could not complete that action. Check the file or permission."]);
    expect(warn).toHaveBeenCalledWith("Error", "5 min");
    warn.mockRestore();
  });
});

describe("history CSV", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  test("the visible sessions of the filter are saved as report.csv, newest first; an empty selection saves the header", async () => {
    // The period ends today: a fixed today, so that the test and the export agree on it at midnight too.
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2027, 0, 3, 12, 0));
    const { app, window } = testApplication();
    const today = "2027-01-03";
    app.dispatch({ type: "history", history: [session(today, { instrument: "Drums", seconds: 40 }), session(today, { seconds: 50, score: null }), session("2020-01-01")] });
    app.act.filterHistory({ type: "historyInstrument", instrument: "Piano" });
    await app.act.exportCsv();
    app.act.filterHistory({ type: "historyInstrument", instrument: "Voice" });
    await app.act.exportCsv();
    const header = "day,instrument,seconds,start,bpm,bars,score,mae,jitter,miss,extra,played";
    expect(window.saved.map(({ name, content }) => [name, content.type])).toEqual([
      ["report.csv", "text/csv"],
      ["report.csv", "text/csv"],
    ]);
    expect(await Promise.all(window.saved.map(({ content }) => content.text()))).toEqual([`${header}\r\n${today},Piano,50,100,120,30,,12.5,9.25,2,1,60`, header]);
  });
});
