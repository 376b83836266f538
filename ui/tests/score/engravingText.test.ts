import { describe, expect, test } from "vitest";
import { engravingSource, engravingText, engravingZoom, windowStart, WINDOW_MEASURES } from "../../src/score/engravingText";
import { parseXml, childElements, firstDescendant, descendants } from "../../src/score/xmlTree";
import { notes, scoreText } from "./scoreXml";

const opening = `<attributes><divisions>2</divisions><key><fifths>-2</fifths></key><time><beats>3</beats><beat-type>4</beat-type></time><staves>2</staves><clef number="1"><sign>G</sign><line>2</line></clef><clef number="2"><sign>F</sign><line>4</line></clef><measure-style><multiple-rest>4</multiple-rest></measure-style></attributes>`;
const change = `<attributes><clef number="2"><sign>G</sign><line>2</line></clef><time><beats>4</beats><beat-type>4</beat-type></time></attributes>`;

describe("the text given to the renderer", () => {
  test("has no multiple rests, a declaration and no document type", () => {
    const doctype = `<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 4.0 Partwise//EN" "x">`;
    const text = engravingText(engravingSource(scoreText([[opening + notes(3, 2)]]).replace("?>", "?>" + doctype)));
    expect(text.startsWith(`<?xml version="1.0" encoding="UTF-8"?><score-partwise`)).toBe(true);
    expect(text).not.toContain("multiple-rest");
    expect(text).not.toContain("DOCTYPE");
    expect(firstDescendant(parseXml(text), "measure-style")).toBeDefined();
  });

  test("a short score is drawn whole; a long one from a window that starts with the attributes in force", () => {
    const bodies = Array.from({ length: WINDOW_MEASURES * 2 }, (_, k) => (k === 0 ? opening : k === 10 ? change : "") + notes(3, 2));
    const root = engravingSource(scoreText([bodies, bodies]));
    expect(childElements(firstDescendant(parseXml(engravingText(root, 0)), "part")!, "measure")).toHaveLength(WINDOW_MEASURES);
    const window = parseXml(engravingText(root, 20));
    for (const part of childElements(window, "part")) {
      const measures = childElements(part, "measure");
      expect(measures).toHaveLength(WINDOW_MEASURES);
      expect(measures[0]?.attributes.get("number")).toBe("21");
      const carried = childElements(measures[0]!, "attributes")[0]!;
      expect(childElements(carried).map((child) => child.name)).toEqual(["divisions", "key", "time", "staves", "clef", "clef"]);
      const beats = [...descendants(carried)].find((element) => element.name === "beats");
      expect(beats?.children).toEqual(["4"]);
      const signs = [...descendants(carried)].filter((element) => element.name === "sign").map((element) => element.children[0]);
      expect(signs).toEqual(["G", "G"]);
    }
    const short = engravingSource(scoreText([bodies.slice(0, 3)]));
    expect(engravingText(short, 0)).toContain('<measure number="3"');
  });

  test.each([
    [5, 100, 0, 0],
    [47, 100, 0, 0],
    [48, 100, 0, 44],
    [99, 100, 44, 52],
    [3, 100, 44, 0],
    [40, 48, 0, 0],
  ])("measure %i of %i seen from the window at %i opens the window at %i", (measure, count, current, start) => {
    expect(windowStart(measure, count, current)).toBe(start);
  });

  test.each([
    [320, 0.74],
    [469, 0.74],
    [470, 0.86],
    [759, 0.86],
    [760, 1],
  ])("width %i draws at zoom %f", (width, zoom) => {
    expect(engravingZoom(width)).toBe(zoom);
  });
});
