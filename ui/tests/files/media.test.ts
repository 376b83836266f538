import "fake-indexeddb/auto";
import { beforeEach, describe, expect, test } from "vitest";
import { packMedia, storeMedia } from "../../src/files/media";
import { isClickText } from "../../src/practice/clickText";
import { getScore, putScore } from "../../src/storage/scores";
import { click, clickPattern, clickText, repeatedScore, scorePattern, sha256 } from "./mediaFixtures";

const scored = scorePattern(repeatedScore);
const scoreKey = sha256(repeatedScore);
const clickKey = sha256(click);
const otherClick = clickText([5, 6]);

const stored = (key: string) => getScore(key).catch((error: Error) => error.message);

beforeEach(async () => {
  await new Promise((resolve) => {
    const request = indexedDB.deleteDatabase("veltano.scores");
    request.onsuccess = request.onerror = resolve;
  });
});

describe("own click texts", () => {
  test.each([
    ["five samples", click, true],
    ["8192 samples", clickText(new Array(8192).fill(7)), true],
    ["8193 samples", clickText(new Array(8193).fill(7)), false],
    ["silence", clickText([0, 0, 0]), false],
    ["an odd byte count", btoa("\u0001\u0002\u0003"), false],
    ["padding left out", click.replace(/=+$/, ""), false],
    ["a line break inside", click.slice(0, 4) + "\n" + click.slice(4), false],
    ["not base64", "!!!!", false],
    ["empty", "", false],
    ["a number", 12, false],
  ])("%s", (_, text, valid) => {
    expect(isClickText(text)).toBe(valid);
  });
});

describe("writing media", () => {
  test("each distinct click and score is written once, after the object's own keys", async () => {
    await putScore("pcm:" + clickKey, click);
    await putScore(scoreKey, repeatedScore);
    const text = await packMedia({ a: 1, clicks: "old", b: 2 }, [clickPattern(click), clickPattern(click), scored, scored]);
    expect(Object.keys(JSON.parse(text))).toEqual(["a", "b", "clicks", "sources"]);
    expect(JSON.parse(text)).toEqual({ a: 1, b: 2, clicks: { [clickKey]: click }, sources: { [scoreKey]: repeatedScore } });
    expect(await packMedia({ a: 1 }, [])).toBe('{"a":1}');
  });

  test.each([
    ["a click missing from the store", click, "score missing"],
    ["a stored click that is no click text", "AAAA", "Invalid click sample"],
  ])("%s fails", async (_, text, word) => {
    await putScore("pcm:" + sha256("AAAA"), "AAAA");
    await expect(packMedia({}, [clickPattern(text)])).rejects.toThrow(new Error(word));
  });

  test("a score missing from the store fails", async () => {
    await expect(packMedia({}, [scored])).rejects.toThrow(new Error("score missing"));
  });
});

describe("reading media", () => {
  test("a file's media are stored under their keys", async () => {
    await storeMedia({ clicks: { [clickKey]: click }, sources: { [scoreKey]: repeatedScore } }, [clickPattern(click), scored]);
    expect([await stored("pcm:" + clickKey), await stored(scoreKey)]).toEqual([click, repeatedScore]);
  });

  test("a score already in the store need not travel", async () => {
    await putScore(scoreKey, repeatedScore);
    await expect(storeMedia({}, [scored])).resolves.toBeUndefined();
  });

  const source = { [scoreKey]: repeatedScore };
  test.each<[string, Record<string, unknown>, string]>([
    ["no clicks", { sources: source }, "Invalid click sample"],
    ["a click under another sample's key", { clicks: { [clickKey]: otherClick }, sources: source }, "Invalid click sample"],
    ["a click text without its padding", { clicks: { [clickKey]: click.replace(/=+$/, "") }, sources: source }, "Invalid click sample"],
    ["clicks that are a list", { clicks: [click], sources: source }, "Invalid click sample"],
    ["an edited score", { clicks: { [clickKey]: click }, sources: { [scoreKey]: repeatedScore.replace("Part 1", "Part 2") } }, "score checksum"],
    ["a score that is no text", { clicks: { [clickKey]: click }, sources: { [scoreKey]: 7 } }, "score checksum"],
    ["no score, none stored", { clicks: { [clickKey]: click } }, "score missing"],
  ])("%s is refused and nothing is stored", async (_, file, word) => {
    await expect(storeMedia(file, [clickPattern(click), scored])).rejects.toThrow(new Error(word));
    expect([await stored("pcm:" + clickKey), await stored(scoreKey)]).toEqual(["score missing", "score missing"]);
  });

  test("a click missing from the file is refused even when the sample is stored locally", async () => {
    await putScore("pcm:" + clickKey, click);
    await expect(storeMedia({}, [clickPattern(click)])).rejects.toThrow(new Error("Invalid click sample"));
  });

  test("a score whose played order differs from a pattern's fails with order", async () => {
    const reordered = { ...scored, score: { ...scored.score!, order: [0, 1, 2] } };
    await expect(storeMedia({ sources: source }, [scored, reordered])).rejects.toThrow(new Error("order"));
    expect(await stored(scoreKey)).toBe("score missing");
  });
});
