// Texts built to make the safety checks costly: refused in one pass, with the score's word.
import { describe, expect, test } from "vitest";
import { scanInternalSubset } from "../../src/score/internalSubset";
import { parseScore } from "../../src/score/parseScore";
import { safeParseScore } from "../../src/score/safeParse";
import { maxDepth } from "../../src/score/xmlTree";
import { onePart } from "./scoreXml";

const score = onePart("");

describe("the internal-subset check", () => {
  test.each([
    ["a subset", `<!DOCTYPE s [ ]>`, true],
    ["a subset after quoted > and [", `<!doctype s SYSTEM "a>[b" 'c"[' [ ]>`, true],
    ["a subset behind a declaration left open in a comment", `<!-- <!doctype x " --><!DOCTYPE s [ ]>`, true],
    ["a subset behind a declaration inside another's literal", `<!DOCTYPE s SYSTEM "<!doctype t [">`, true],
    ["a public identifier", `<!DOCTYPE s PUBLIC "-//R//DTD P//EN" "http://x/p.dtd">`, false],
    ["brackets after the declaration", `<!DOCTYPE s><a>[</a>`, false],
    ["an unterminated literal", `<!DOCTYPE s SYSTEM "[`, false],
  ])("finds %s: %s", (_, text, found) => {
    expect(scanInternalSubset(text).found).toBe(found);
  });

  // Texts that made a scan per declaration run to the end of the text for each one.
  test.each([
    ["10 000 bare openers", score + "<!doctype ".repeat(10_000)],
    ["80 000 openers with an open quote", score + "<!doctype '".repeat(80_000)],
    ["openers with alternating quotes", score + `<!doctype "<!doctype '`.repeat(40_000)],
    ["openers after a subset-free declaration", `<!doctype s SYSTEM "x">` + "<!DOCTYPE".repeat(100_000)],
  ])("looks at each character at most once: %s", (_, text) => {
    const scan = scanInternalSubset(text);
    expect(scan.found).toBe(false);
    expect(scan.visited).toBeLessThanOrEqual(text.length);
    expect(() => safeParseScore(text)).toThrow(new Error("xml"));
  });
});

describe("nesting", () => {
  const nested = (depth: number) => "<a>".repeat(depth) + "</a>".repeat(depth);
  const inTitle = (depth: number) => score.replace("<part-list>", `<work><work-title>${nested(depth)}</work-title></work><part-list>`);

  test("a score nested as deep as allowed is read", () => {
    // The root, work and work-title hold the rest.
    expect(parseScore(inTitle(maxDepth - 3)).title).toBe("MusicXML");
  });

  test.each([maxDepth - 2, 400_000])("%s levels inside a title are refused with the score's word", (depth) => {
    expect(() => parseScore(inTitle(depth))).toThrow(new Error("xml"));
  });
});
