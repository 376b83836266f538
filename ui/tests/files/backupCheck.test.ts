import "fake-indexeddb/auto";
import { beforeEach, describe, expect, test } from "vitest";
import { checkBackup } from "../../src/files/backupCheck";
import { checkRecord } from "../../src/practice/recordCheck";
import { defaultPattern } from "../../src/model/pattern";
import { getScore, putScore } from "../../src/storage/scores";
import { click, clickPattern, repeatedScore, scorePattern, sha256 } from "./mediaFixtures";
import { recordKinds } from "./recordKinds";

const kinds = recordKinds();
const log = kinds.map(([, record]) => record).reverse();
const clickPreset = { name: "Own click", id: "p-1", p: clickPattern(click) };
const scorePreset = { name: "Chorale", id: "p-2", p: scorePattern(repeatedScore) };
const backup = () => ({
  version: 1,
  log: JSON.parse(JSON.stringify(log)) as unknown[],
  presets: [clickPreset, scorePreset],
  design: { model: 1 },
  clicks: { [sha256(click)]: click },
  sources: { [sha256(repeatedScore)]: repeatedScore },
});

beforeEach(async () => {
  await new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = request.onerror = resolve;
  });
});

test.each(kinds)("the %s record passes the record check", (_, record) => {
  expect(() => checkRecord(JSON.parse(JSON.stringify(record)))).not.toThrow();
});

describe("a backup that passes", () => {
  test("gives the records, presets and looks to restore, and stores its media", async () => {
    const value = backup();
    expect(await checkBackup(value)).toEqual({ log: value.log, presets: value.presets, cabinet: [], design: { model: 1 } });
    expect(await getScore("pcm:" + sha256(click))).toBe(click);
    expect(await getScore(sha256(repeatedScore))).toBe(repeatedScore);
  });
});

const withRecord = (fields: Record<string, unknown>) => (value: ReturnType<typeof backup>) => ({ ...value, log: [...value.log, { ...(log[0] as object), id: "x", ...fields }] });

describe("a backup that fails, storing nothing", () => {
  test.each<[string, (value: ReturnType<typeof backup>) => unknown, string]>([
    ["version 2", (value) => ({ ...value, version: 2 }), "backup"],
    ["a log that is no list", (value) => ({ ...value, log: {} }), "backup"],
    ["no presets", ({ presets: _presets, ...value }) => value, "backup"],
    ["a list", (value) => [value], "backup"],
    ["a record with tempo 120.05", withRecord({ bpm: 120.05 }), "session"],
    ["a record whose motion counts exceed its strokes", withRecord({ motion: { strokes: 3, early: 2, center: 2, late: 0 } }), "motion"],
    ["a record with 10⁷ strokes", withRecord({ motion: { strokes: 1e7, early: 0, center: 0, late: 0 } }), "motion"],
    ["a record with fractional strokes", withRecord({ motion: { strokes: 1.5, early: 0, center: 0, late: 0 } }), "motion"],
    ["a record with an unfinished routine marked finished", withRecord({ routine: { id: "r", index: 1, total: 3, kind: "warmUp", full: true, finished: true } }), "routine"],
    ["a preset without an identifier", (value) => ({ ...value, presets: [{ ...clickPreset, id: "" }] }), "backup"],
    ["a preset without a name", (value) => ({ ...value, presets: [{ id: "p", p: defaultPattern() }] }), "backup"],
    ["a preset whose pattern is no pattern", (value) => ({ ...value, presets: [{ ...clickPreset, p: { ...defaultPattern(), bpm: 500 } }] }), "invalid"],
    ["a preset's sample missing from clicks", ({ clicks: _clicks, ...value }) => value, "Invalid click sample"],
    ["an edited score source", (value) => ({ ...value, sources: { [sha256(repeatedScore)]: repeatedScore.replace("Part 1", "Part X") } }), "score checksum"],
  ])("%s", async (_, edit, word) => {
    await expect(checkBackup(edit(backup()))).rejects.toThrow(new Error(word));
    await expect(getScore("pcm:" + sha256(click))).rejects.toThrow("score missing");
  });

  test("a preset's sample missing from clicks is refused even when it is stored locally", async () => {
    await putScore("pcm:" + sha256(click), click);
    const { clicks: _clicks, ...value } = backup();
    await expect(checkBackup(value)).rejects.toThrow(new Error("Invalid click sample"));
  });
});
