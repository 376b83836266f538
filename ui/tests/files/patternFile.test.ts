import "fake-indexeddb/auto";
import { beforeEach, expect, test } from "vitest";
import { readPatternFile, writePatternFile } from "../../src/files/patternFile";
import { defaultPattern } from "../../src/model/pattern";
import { getScore, putScore } from "../../src/storage/scores";
import { click, clickPattern, repeatedScore, scorePattern, sha256 } from "./mediaFixtures";

const { map, accents, score, end } = scorePattern(repeatedScore);
const withBoth = clickPattern(click, { map, accents, score, end });

async function emptyStore(): Promise<void> {
  await new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = request.onerror = resolve;
  });
}

beforeEach(async () => {
  await emptyStore();
  await putScore("pcm:" + sha256(click), click);
  await putScore(sha256(repeatedScore), repeatedScore);
});

test("a pattern file carries the pattern's own fields first, then its click and score, and reads back the same", async () => {
  const text = await writePatternFile(withBoth);
  expect(Object.keys(JSON.parse(text)).slice(-2)).toEqual(["clicks", "sources"]);
  await emptyStore();
  expect(await readPatternFile(text)).toEqual(withBoth);
  expect([await getScore("pcm:" + sha256(click)), await getScore(sha256(repeatedScore))]).toEqual([click, repeatedScore]);
});

test.each<[string, (file: Record<string, unknown>) => unknown, string]>([
  ["no clicks for its sample", ({ clicks: _clicks, ...file }) => file, "Invalid click sample"],
  ["an edited score", (file) => ({ ...file, sources: { [sha256(repeatedScore)]: repeatedScore + "\n" } }), "score checksum"],
  ["a tempo of 401", (file) => ({ ...file, bpm: 401 }), "invalid"],
  ["a sample key that is no key", (file) => ({ ...file, sampleKey: "abc" }), "sample"],
  ["a list", (file) => [file], "invalid"],
])("a file with %s is refused and stores nothing", async (_, edit, word) => {
  const file = JSON.parse(await writePatternFile(withBoth)) as Record<string, unknown>;
  await emptyStore();
  await expect(readPatternFile(JSON.stringify(edit(file)))).rejects.toThrow(new Error(word));
  await expect(getScore("pcm:" + sha256(click))).rejects.toThrow("score missing");
  await expect(getScore(sha256(repeatedScore))).rejects.toThrow("score missing");
});

test("a plain pattern needs no media", async () => {
  expect(await readPatternFile(await writePatternFile(defaultPattern()))).toEqual(defaultPattern());
});
