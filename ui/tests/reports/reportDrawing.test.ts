import { describe, expect, test } from "vitest";
import { drawReport, reportColours } from "../../src/reports/reportDrawing";
import { periodReport } from "../../src/reports/periodReport";
import { texts as languageTexts } from "../../src/texts";
import { practiceRecord } from "./reportFixtures";
import { rectangles, recordingCanvas, texts } from "./recordingCanvas";

const t = languageTexts("en");

function draw(entry: Parameters<typeof drawReport>[1]) {
  const { ctx, drawn } = recordingCanvas();
  drawReport(ctx, entry, t);
  return drawn;
}

const dates = (n: number) => Array.from({ length: n }, (_, i) => new Date(Date.UTC(2026, 10, 1 + i)).toISOString().slice(0, 10));

describe("the record's offset plot", () => {
  test("early bars rise, late bars hang in their own colour, and a zero offset is a 2-unit stub upwards", () => {
    const drawn = draw(practiceRecord({ offsets: [-35, 0, 140] }));
    // Three slots of 1040 / 3; bars 54 wide (less than 0.64 of a slot), scaled by the largest offset, 140.
    const slot = 1040 / 3;
    const x = (i: number) => 80 + (i + 0.5) * slot - 27;
    expect(rectangles(drawn, reportColours.bar)).toEqual([
      [x(0), 540, 54, -21],
      [x(1), 540, 54, -2],
    ]);
    expect(rectangles(drawn, reportColours.late)).toEqual([[x(2), 540, 54, 84]]);
    expect(rectangles(drawn, reportColours.axis)).toEqual([[80, 540, 1040, 1]]);
  });

  test("small offsets are scaled against 70 ms and only the last 64 are drawn", () => {
    const offsets = [...new Array<number>(10).fill(-300), ...Array.from({ length: 64 }, (_, i) => (i % 2 === 0 ? 35 : -7))];
    const bars = [...rectangles(draw(practiceRecord({ offsets })), reportColours.bar), ...rectangles(draw(practiceRecord({ offsets })), reportColours.late)];
    expect(bars).toHaveLength(64);
    expect(new Set(bars.map((bar) => bar[3]))).toEqual(new Set([42, -8.4]));
    // 64 slots of 16.25: bars 0.64 of a slot wide.
    expect(bars[0]?.[2]).toBeCloseTo(10.4, 10);
  });
});

describe("the period chart", () => {
  test("seven days with time on two draw two bars and label all seven buckets", () => {
    const days = dates(7);
    const drawn = draw(periodReport([{ day: days[2]!, seconds: 30, bpm: 90, bars: 4, score: null }, { day: days[4]!, seconds: 120, bpm: 90, bars: 8, score: 70 }], days, t));
    const slot = 1040 / 7;
    const x = (i: number) => 80 + (i + 0.5) * slot - 54 / 2;
    expect(rectangles(drawn, reportColours.bar)).toEqual([
      [x(2), 624, 54, -42],
      [x(4), 624, 54, -168],
    ]);
    const shown = texts(drawn);
    expect(days.map((day) => day.slice(5).replace("-", "/")).every((label) => shown.includes(label))).toBe(true);
    expect(shown.filter((text) => /^\d+[ms]$/.test(text))).toEqual(["0s", "0s", "30s", "0s", "2m", "0s", "0s"]);
    expect(shown).toContain("Practice days   2 / 7");
  });

  test("thirty buckets are labelled on every fifth and the last", () => {
    const days = dates(45);
    const drawn = draw(periodReport(days.map((day) => ({ day, seconds: 60, bpm: 90, bars: 4, score: null })), null, t));
    const labels = drawn.filter((call) => call.op === "fillText" && call.args[2] === 654).map((call) => call.args[0]);
    expect(labels).toEqual([0, 5, 10, 15, 20, 25, 29].map((j) => days[Math.ceil((j * 45) / 30)]!.slice(5).replace("-", "/")));
    expect(rectangles(drawn, reportColours.bar)).toHaveLength(30);
  });
});

describe("the report's texts", () => {
  test("a scored record: heading, figures, labels and the timing line", () => {
    const shown = texts(draw(practiceRecord()));
    expect(shown).toEqual([
      "Veltano",
      "2026-12-20",
      "Piano",
      "88%",
      "Accuracy",
      "100",
      "BPM",
      "2m 5s",
      "Time",
      "52",
      "Bars",
      "Early",
      "Late",
      "",
      "MAE  17.5 ms      σ  21.0 ms      Missed  3",
      "Practice report",
    ]);
  });

  test("an unscored record shows a dash and why; a period names its best tempo and says History", () => {
    expect(texts(draw(practiceRecord({ score: null, ungraded: "check" })))).toEqual(expect.arrayContaining(["—", "Too much noise to score reliably."]));
    const shown = texts(draw(periodReport([], dates(1), t)));
    expect(shown).toEqual(expect.arrayContaining(["History", "Best tempo · BPM", "—"]));
  });

  test.each([
    ["a met task", { met: true, complete: true }, "✓   Target   80%   ·   16 Bars"],
    ["a complete task below its goal", { met: false, complete: true }, "Target   80%   ·   16 Bars"],
    ["a task stopped early", { met: false, complete: false }, "Stopped early   Target   80%   ·   16 Bars"],
  ])("%s: its title heads the picture and its line stands bottom right", (_, state, line) => {
    const task = { id: "0f6c2c1e-3a8b-4d5e-9f70-1a2b3c4d5e6f", title: "Étude no. 3", goal: 80, bars: 16, bpm: 100, ...state };
    const drawn = draw(practiceRecord({ task }));
    expect(texts(drawn)[2]).toBe("Étude no. 3");
    const last = drawn[drawn.length - 1]!;
    expect([last.args[0], last.args[1], last.args[2], last.align]).toEqual([line, 1120, 706, "right"]);
  });
});
