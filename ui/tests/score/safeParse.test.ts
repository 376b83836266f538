import { describe, expect, test, vi } from "vitest";

// The parser is watched so that refusals before parsing can be seen to happen before it.
const parsed = vi.hoisted(() => ({ count: 0 }));
vi.mock("../../src/score/xmlTree", async (original) => {
  const real = await original<typeof import("../../src/score/xmlTree")>();
  return {
    ...real,
    parseXml: (text: string) => {
      parsed.count += 1;
      return real.parseXml(text);
    },
  };
});
const { safeParseScore } = await import("../../src/score/safeParse");

const body = `<part-list/><part id="P1"><measure number="1"/></part>`;
const score = (inner = body) => `<score-partwise version="4.0">${inner}</score-partwise>`;
const partwiseDoctype = `<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 4.0 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">`;

describe("safe parse", () => {
  test.each([
    ["an internal subset", `<!DOCTYPE score-partwise [<!ELEMENT score-partwise ANY>]>${score()}`],
    ["an internal subset after a quoted >", `<!doctype score-partwise SYSTEM "a>b" [ ]>${score()}`],
    ["an entity declaration", `<!ENTITY x "y">${score()}`],
    ["a style sheet", `<?XML-STYLESHEET href="x.xsl"?>${score()}`],
    ["3,000,001 characters", score() + " ".repeat(3_000_001 - score().length)],
  ])("refuses %s without parsing", (_, text) => {
    parsed.count = 0;
    expect(() => safeParseScore(text)).toThrow(new Error("xml"));
    expect(parsed.count).toBe(0);
  });

  test.each([
    ["malformed text", `<score-partwise><part></score-partwise>`],
    ["an unknown entity", score(`<work-title>&nbsp;</work-title>`)],
    ["two roots", score() + score()],
    ["another root", `<score-timewise/>`],
    ["a script", score(`<credit><script>alert(1)</script></credit>`)],
    ["an image", score(`<credit><image source="x.png"/></credit>`)],
    ["a link", score(`<link xlink:href="http://x"/>`)],
    ["a bookmark with an href", score(`<bookmark id="b" xlink:href="http://x"/>`)],
    ["an iframe", score(`<iframe/>`)],
    ["an object", score(`<object/>`)],
    ["a foreignObject", score(`<svg:foreignObject/>`)],
  ])("refuses %s", (_, text) => {
    expect(() => safeParseScore(text)).toThrow(new Error("xml"));
  });

  test.each([
    ["a public document type", partwiseDoctype + score()],
    ["a bookmark without href", score(`<bookmark id="b"/>`)],
    ["character references and CDATA", score(`<work><work-title>&#233;t&amp;&lt;<![CDATA[é]]></work-title></work>`)],
  ])("reads %s", (_, text) => {
    expect(safeParseScore(text).name).toBe("score-partwise");
  });
});
