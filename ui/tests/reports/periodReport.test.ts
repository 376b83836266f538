import { describe, expect, test } from "vitest";
import { periodReport, type PeriodRecord } from "../../src/reports/periodReport";
import { texts } from "../../src/texts";

const t = texts("en");

const record = (day: string, seconds: number, fields: Partial<PeriodRecord> = {}): PeriodRecord => ({ day, seconds, bpm: 100, bars: 10, score: null, ...fields });

// Consecutive dates from 2026-11-01.
const dates = (n: number) => Array.from({ length: n }, (_, i) => new Date(Date.UTC(2026, 10, 1 + i)).toISOString().slice(0, 10));

describe("periodReport", () => {
  test("seven days with time on two keep seven buckets, one per day, labelled by their day", () => {
    const days = dates(7);
    const report = periodReport([record(days[1]!, 90), record(days[5]!, 30), record(days[5]!, 15)], days, t);
    expect(report.sum).toEqual([0, 90, 0, 0, 0, 45, 0]);
    expect(report.days).toEqual(days);
    expect(report.day).toBe("2026-11-01   –   2026-11-07");
    expect(report.instrument).toBe("7 days");
  });

  test("all dates with 45 practice days fill 30 buckets, day i in bucket floor(30 i / 45)", () => {
    const days = dates(45);
    // Day i practised i + 1 seconds, so each bucket's sum names the days it holds.
    const report = periodReport(days.map((day, i) => record(day, i + 1)).reverse(), null, t);
    const expected = new Array<number>(30).fill(0);
    days.forEach((_, i) => (expected[Math.floor((30 * i) / 45)]! += i + 1));
    expect(report.sum).toEqual(expected);
    expect(report.days).toEqual(expected.map((_, j) => days[Math.ceil((j * 45) / 30)]));
    expect(report.instrument).toBe("All dates");
    expect(report.day).toBe(`${days[0]}   –   ${days[44]}`);
  });

  test.each([
    [1, "History"],
    [7, "7 days"],
    [30, "30 days"],
  ])("%i days are headed %s", (n, heading) => {
    expect(periodReport([], dates(n), t).instrument).toBe(heading);
  });

  test("totals: best tempo, sums and the rounded mean of the scores alone", () => {
    const days = dates(2);
    const report = periodReport(
      [record(days[0]!, 60, { bpm: 120, bars: 5, score: 80 }), record(days[1]!, 40, { bpm: 140.5, bars: 7, score: 85 }), record(days[1]!, 10, { bpm: 90 })],
      days,
      t,
    );
    expect([report.bpm, report.seconds, report.bars, report.score]).toEqual([140.5, 110, 22, 83]);
    expect(periodReport([record(days[0]!, 60)], days, t).score).toBeNull();
  });
});
