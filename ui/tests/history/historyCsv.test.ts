// The CSV table of the visible sessions.
import { expect, test } from "vitest";
import { historyCsv } from "../../src/history/historyCsv";
import type { SessionRecord } from "../../src/practice/record";
import { session } from "./historyFixtures";

const header = "day,instrument,seconds,start,bpm,bars,score,mae,jitter,miss,extra,played";

test("an empty selection is the header alone", () => {
  expect(historyCsv([])).toBe(header);
});

test("rows follow the list, CR LF between them, nulls and missing values empty, no final break", () => {
  const scored = session("2026-01-02", { seconds: 95, start: 100, bpm: 120.5, bars: 40, score: 88, mae: 12.5, jitter: 9.25, miss: 2, extra: 1, played: 60 });
  const unscored = session("2026-01-01", { instrument: "Voice", seconds: 3, score: null });
  const { mae: _gone, ...withoutMae } = unscored;
  expect(historyCsv([scored, withoutMae as SessionRecord])).toBe(
    `${header}\r\n2026-01-02,Piano,95,100,120.5,40,88,12.5,9.25,2,1,60\r\n2026-01-01,Voice,3,100,120,30,,,9.25,2,1,60`,
  );
});
