import { readFileSync } from "node:fs";
import { describe, expect, test } from "vitest";
import { unpackScore } from "../../src/score/unpackScore";
import { isSafeName, zipText } from "../../src/score/zipText";
import { containerXml, writeZip, type ZipEntry } from "./zipWriter";

const INVALID = "Invalid compressed MusicXML";
const score = `<?xml version="1.0"?><score-partwise version="3.1"><part-list/></score-partwise>`;
const withScore = (entry: Partial<ZipEntry> = {}, others: readonly ZipEntry[] = []): readonly ZipEntry[] => [
  { name: "META-INF/container.xml", content: containerXml("music/score.xml") },
  ...others,
  { name: "music/score.xml", content: score, ...entry },
];

describe("compressed containers that read", () => {
  test.each([
    ["with a stored mimetype first", [{ name: "mimetype", content: "application/vnd.recordare.musicxml", method: 0 }, ...withScore()]],
    ["without a mimetype", withScore()],
    ["with a stored score and folder entries", [{ name: "META-INF/", content: new Uint8Array(), method: 0 }, ...withScore({ method: 0 })]],
    ["with sizes after the data (flag 3)", withScore({ flags: 0x808 })],
  ])("%s", (_, entries) => {
    expect(unpackScore(writeZip(entries))).toBe(score);
  });

  test("a media type may be absent", () => {
    const entries = [{ name: "META-INF/container.xml", content: containerXml("s.xml", "") }, { name: "s.xml", content: score }];
    expect(unpackScore(writeZip(entries))).toBe(score);
  });

  test("zip files written by another writer read too", () => {
    expect(unpackScore(readFileSync(new URL("../../src/score/samples/apres-la-pluie.mxl", import.meta.url)))).toContain("Après la pluie");
  });
});

describe("every doubtful container is refused", () => {
  const zeros = new Uint8Array(20_000_000);
  const refused: [string, Uint8Array][] = [
    ["21 bytes", new Uint8Array(21)],
    ["no end record", writeZip(withScore()).subarray(0, -1)],
    ["a comment running past the end", writeZip(withScore(), { comment: 4 })],
    ["a second disk", writeZip(withScore(), { disk: 1 })],
    ["an entry count that does not match", writeZip(withScore(), { count: 3 })],
    ["an encrypted score", writeZip(withScore({ flags: 0x801 }))],
    ["an unknown method", writeZip(withScore({ method: 12 }))],
    ["a CRC mismatch", writeZip(withScore({ crc: 1234 }))],
    ["a declared size above the limit", writeZip(withScore({ size: 12_000_001 }))],
    ["a container.xml above its limit", writeZip([{ name: "META-INF/container.xml", content: containerXml("s.xml") + " ".repeat(65_536) }, { name: "s.xml", content: score }])],
    ["data inflating beyond its declared size", writeZip(withScore({ content: zeros, size: 1000 }))],
    ["data inflating short of its declared size", writeZip(withScore({ size: score.length + 1 }))],
    ["bytes after the deflate stream", writeZip(withScore({ trailing: 1 }))],
    ["stored data of another size", writeZip(withScore({ method: 0, size: score.length - 1 }))],
    ["a local name that differs", writeZip(withScore({ localName: "music/other.xml" }))],
    ["local flags that differ", writeZip(withScore({ localFlags: 0 }))],
    ["a duplicate name", writeZip(withScore({}, [{ name: "music/score.xml", content: score }]))],
    ["no container.xml", writeZip([{ name: "music/score.xml", content: score }])],
    ["a root file that is missing", writeZip([{ name: "META-INF/container.xml", content: containerXml("gone.xml") }, { name: "s.xml", content: score }])],
    ["another media type", writeZip([{ name: "META-INF/container.xml", content: containerXml("s.xml", ' media-type="application/pdf"') }, { name: "s.xml", content: score }])],
    ["a container with two rootfiles lists", writeZip([{ name: "META-INF/container.xml", content: `<container><rootfiles/><rootfiles/></container>` }])],
    ["a rootfiles list not led by a rootfile", writeZip([{ name: "META-INF/container.xml", content: `<container><rootfiles><other/><rootfile full-path="s.xml"/></rootfiles></container>` }, { name: "s.xml", content: score }])],
    ["a container with an internal subset", writeZip([{ name: "META-INF/container.xml", content: `<!DOCTYPE container [<!ENTITY p "s.xml">]><container><rootfiles><rootfile full-path="&p;"/></rootfiles></container>` }, { name: "s.xml", content: score }])],
    ["a score that is not UTF-8", writeZip(withScore({ content: Uint8Array.of(0x3c, 0xff, 0x3e) }))],
    ["a name that is not UTF-8", writeZip([...withScore(), { name: "x", content: "x" }]).map((byte, k, all) => (k === all.length - 23 ? 0xff : byte))],
  ];
  test.each(refused)("%s", (_, bytes) => {
    expect(() => unpackScore(bytes)).toThrow(new Error(INVALID));
  });

  test.each(["../score.xml", "/score.xml", "a\\b.xml", "C:score.xml", "a//b.xml", "./score.xml", "a/../b.xml", "tab\t.xml", "", "x".repeat(4097), "dir//"])(
    "the unsafe name %j is refused",
    (name) => {
      expect(isSafeName(name)).toBe(false);
      if (name.length > 0 && name.length <= 4096) {
        const bytes = writeZip([{ name: "META-INF/container.xml", content: containerXml("s.xml") }, { name, content: score }]);
        expect(() => zipText(bytes)).toThrow(new Error(INVALID));
      }
    },
  );

  test.each(["score.xml", "META-INF/container.xml", "folder/", "Partitur für Klavier.musicxml"])("the name %j is safe", (name) => {
    expect(isSafeName(name)).toBe(true);
  });
});
