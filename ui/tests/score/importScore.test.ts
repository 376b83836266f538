import "fake-indexeddb/auto";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { strToU8, zipSync } from "fflate";
import { describe, expect, test } from "vitest";
import { importScore } from "../../src/score/importScore";
import { containerXml } from "./zipWriter";
import { notes, scoreText } from "./scoreXml";

const fixture = (name: string) => readFileSync(new URL(`./files/${name}`, import.meta.url), "utf8");
const sha256 = (text: string) => createHash("sha256").update(text).digest("hex");

function compressed(text: string, withMimetype: boolean): Uint8Array<ArrayBuffer> {
  return zipSync({
    ...(withMimetype ? { mimetype: [strToU8("application/vnd.recordare.musicxml"), { level: 0 }] } : {}),
    "META-INF/container.xml": strToU8(containerXml("score/piece.musicxml")),
    "score/piece.musicxml": strToU8(text),
  } as Parameters<typeof zipSync>[0]);
}

const pieces = [
  {
    file: "trio-3.0.musicxml",
    title: "Trio in G",
    order: [0, 1, 2, 3],
    map: [[0, 108, 1, 4], [1, 108, 3, 4], [2, 108, 3, 4, [[1, 96]]]],
    accents: [[1], [3], [3]],
  },
  {
    file: "etude-3.1.xml",
    title: "Étude en six-huit",
    order: [0, 1, 2, 3, 2, 4, 5],
    map: [[0, 90, 6, 8], [5, 66, 6, 8], [6, 66, 9, 8]],
    accents: [[6], [6], [9]],
  },
  {
    file: "chorale-4.0.musicxml",
    title: "Chorale",
    order: [0, 1, 2, 3, 0, 1],
    map: [[0, 72, 4, 4], [2, 72, 3, 2], [4, 72, 4, 4]],
    accents: [[4], [3], [4]],
  },
];

describe("files as notation programs write them", () => {
  const cases = pieces.flatMap((piece) => {
    const text = fixture(piece.file);
    const mxl = piece.file.replace(/\.\w+$/, ".mxl");
    return [
      [piece.file, piece, text, new File([text], piece.file)],
      [`${mxl} with a mimetype`, piece, text, new File([compressed(text, true)], mxl)],
      [`${mxl} without a mimetype`, piece, text, new File([compressed(text, false)], mxl.toUpperCase())],
    ] as const;
  });

  test.each(cases)("%s", async (_, piece, text, file) => {
    const imported = await importScore(file);
    const { pattern } = imported;
    expect(pattern.map).toEqual(piece.map);
    expect(pattern.accents).toEqual(piece.accents);
    expect(pattern.end).toBe(piece.order.length);
    expect(pattern.score).toEqual({ key: sha256(text), title: piece.title, order: piece.order });
    expect(imported.text).toBe(text);
  });

  test("a container named .xml is still read as one", async () => {
    const text = fixture("chorale-4.0.musicxml");
    const { pattern } = await importScore(new File([compressed(text, true)], "chorale.xml"));
    expect(pattern.score?.key).toBe(sha256(text));
  });
});

describe("file entry", () => {
  test("a part list with no notes gives a map without a score reference and nothing to store", async () => {
    const text = scoreText([[`<forward><duration>4</duration></forward>`, `<sound tempo="90"/><forward><duration>4</duration></forward>`]]);
    const { pattern, text: kept } = await importScore(new File([text], "empty.musicxml"));
    expect(pattern.map).toEqual([[0, 120, 4, 4], [1, 90, 4, 4]]);
    expect(pattern.score).toBeNull();
    expect(kept).toBeNull();
  });

  test.each([
    ["an empty file", new File([], "a.musicxml"), "score size"],
    ["a file above 15,000,000 bytes", new File([new Uint8Array(15_000_001)], "a.musicxml"), "score size"],
    ["a broken container", new File(["PK not a zip"], "a.musicxml"), "Invalid compressed MusicXML"],
    ["text that is no score", new File(["<html/>"], "a.xml"), "xml"],
    ["a score that cannot be followed", new File([scoreText([[notes(4) + `<sound tempo="500"/>`]])], "a.xml"), "tempo"],
  ])("%s fails with its word", async (_, file, word) => {
    await expect(importScore(file)).rejects.toThrow(new Error(word));
  });
});
