import "fake-indexeddb/auto";
import { beforeEach, describe, expect, test } from "vitest";
import { readAssignment, writeAssignment } from "../../src/files/assignmentFile";
import { defaultPattern, validatePattern, type Pattern } from "../../src/model/pattern";
import type { Assignment } from "../../src/practice/guidedRecord";
import { getScore, putScore } from "../../src/storage/scores";
import { click, clickPattern, repeatedScore, scorePattern, sha256 } from "./mediaFixtures";

const task: Assignment = { id: "0b5e8a3c-1d2f-4e6a-9b7c-8d9e0f1a2b3c", title: "Offbeats", goal: 85, bars: 4, bpm: 120 };
const scored = scorePattern(repeatedScore);

beforeEach(async () => {
  await new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = request.onerror = resolve;
  });
  await putScore(sha256(repeatedScore), repeatedScore);
});

const teacherPattern: Pattern = validatePattern({
  ...clickPattern(click),
  tracks: [{ steps: [2, 0, 1, 1], sound: 50, gain: 0.5, name: "lead" }, { steps: [0, 1, 0, 1], sound: 30, gain: 0.7 }],
  seed: 9,
  mode: "ramp",
  ramp: 4,
  gap: 2,
  random: 10,
  mute: true,
  volume: 0.2,
  end: 64,
  swing: 60,
});

describe("writing and reading an assignment", () => {
  test("the student gets the teacher's rhythm as a challenge of the task's bars, without own click or seed", async () => {
    const text = await writeAssignment(task, teacherPattern);
    expect(Object.keys(JSON.parse(text))).toEqual(["type", "version", "id", "title", "goal", "bars", "bpm", "pattern"]);
    const read = await readAssignment(text);
    expect(read.task).toEqual(task);
    expect(read.pattern).toEqual({
      ...defaultPattern(),
      swing: 60,
      tracks: [{ steps: [2, 0, 1, 1], sound: 0, gain: 0.5 }, { steps: [0, 1, 0, 1], sound: 30, gain: 0.7 }],
      mode: "challenge",
      end: 4,
    });
  });

  test("a scored pattern carries its score, which the reader stores", async () => {
    const text = await writeAssignment(task, scored);
    expect(JSON.parse(text).sources).toEqual({ [sha256(repeatedScore)]: repeatedScore });
    await new Promise((resolve) => {
      const request = indexedDB.deleteDatabase("veltano.scores");
      request.onsuccess = request.onerror = resolve;
    });
    const read = await readAssignment(text);
    expect(read.pattern.score).toEqual(scored.score);
    expect(await getScore(sha256(repeatedScore))).toBe(repeatedScore);
  });

  test.each<[string, Partial<Assignment>]>([
    ["a title of 80 characters", { title: "x".repeat(80) }],
    ["a goal of 1", { goal: 1 }],
    ["a goal of 100", { goal: 100 }],
    ["1 bar", { bars: 1 }],
    ["16384 bars", { bars: 16384 }],
    ["a tempo of 400", { bpm: 400 }],
    ["a tempo of 10", { bpm: 10 }],
  ])("%s is written and read back", async (_, fields) => {
    const goal = { ...task, ...fields };
    const text = await writeAssignment(goal, { ...defaultPattern(), bpm: goal.bpm });
    const read = await readAssignment(text);
    expect(read.task).toEqual(goal);
    expect(read.pattern).toMatchObject({ end: goal.bars, bpm: goal.bpm });
  });

  test.each<[string, Partial<Assignment>, Pattern, string]>([
    ["0 bars", { bars: 0 }, defaultPattern(), "assignment"],
    ["a goal of 101", { goal: 101 }, defaultPattern(), "assignment"],
    ["a blank title", { title: "  " }, defaultPattern(), "assignment"],
    ["an untrimmed title", { title: " Offbeats" }, defaultPattern(), "assignment"],
    ["a title of 81 characters", { title: "x".repeat(81) }, defaultPattern(), "assignment"],
    ["a goal of 0", { goal: 0 }, defaultPattern(), "assignment"],
    ["16385 bars", { bars: 16385 }, defaultPattern(), "assignment"],
    ["an identifier that is no UUID", { id: "lesson-1" }, defaultPattern(), "assignment"],
    ["a tempo unlike the pattern's", { bpm: 121 }, defaultPattern(), "tempo or duration"],
    ["a tempo unlike the map's first row", {}, validatePattern({ ...defaultPattern(), map: [[0, 90, 4, 4]] }), "tempo or duration"],
    ["more bars than the score plays", { bars: 6 }, scored, "tempo or duration"],
    ["a pattern that is no pattern", {}, { ...defaultPattern(), div: 9 }, "invalid"],
  ])("writing with %s fails", async (_, fields, pattern, word) => {
    await expect(writeAssignment({ ...task, ...fields }, pattern)).rejects.toThrow(new Error(word));
  });

  test.each<[string, (file: Record<string, unknown>) => unknown, string]>([
    ["a wrong bpm", (file) => ({ ...file, bpm: 90 }), "tempo or duration"],
    ["another type", (file) => ({ ...file, type: "veltano.pattern" }), "file"],
    ["version 2", (file) => ({ ...file, version: 2 }), "file"],
    ["a list", (file) => [file], "file"],
    ["a goal of 101", (file) => ({ ...file, goal: 101 }), "assignment"],
    ["bars beyond the score", (file) => ({ ...file, bars: 6 }), "tempo or duration"],
    ["no pattern", ({ pattern: _pattern, ...file }) => file, "invalid"],
    ["an edited score", (file) => ({ ...file, sources: { [sha256(repeatedScore)]: repeatedScore + " " } }), "score checksum"],
  ])("reading a file with %s fails", async (_, edit, word) => {
    const file = JSON.parse(await writeAssignment(task, scored)) as Record<string, unknown>;
    await expect(readAssignment(JSON.stringify(edit(file)))).rejects.toThrow(new Error(word));
  });

  test("a pattern without a score field reads as one without a score", async () => {
    const file = JSON.parse(await writeAssignment(task, defaultPattern())) as { pattern: Record<string, unknown> };
    delete file.pattern["score"];
    expect((await readAssignment(JSON.stringify(file))).pattern.score).toBeNull();
  });

  test("text that is no JSON fails as JSON", async () => {
    await expect(readAssignment("{")).rejects.toThrow(SyntaxError);
  });
});
