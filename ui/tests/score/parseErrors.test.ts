import { describe, expect, test } from "vitest";
import { parseScore } from "../../src/score/parseScore";
import { backward, divisions, ending, forward, notes, onePart, scoreText, sound, tempo, time } from "./scoreXml";

const bars = (count: number, body = notes(4)) => Array.from({ length: count }, () => body);

describe("scores that cannot be followed fail with one word", () => {
  test.each([
    ["no part", "parts", scoreText([])],
    ["49 parts", "parts", scoreText(Array.from({ length: 49 }, () => [notes(4)]))],
    ["parts of different lengths", "parts", scoreText([[notes(4), notes(4)], [notes(4)]])],
    ["4097 measures", "parts", scoreText([bars(4097, "")])],
    ["a time with no beat-type", "meter", onePart(`<attributes><time><beats>3</beats></time></attributes>`)],
    ["33 beats", "meter", onePart(time("33", "4"))],
    ["a beat-type of 3", "meter", onePart(time("3", "3"))],
    ["groups summing beyond 32", "meter", onePart(time("17+16", "8"))],
    ["a group that is no whole step", "meter", onePart(`<attributes><time><beats>1</beats><beat-type>3</beat-type><beats>2</beats><beat-type>4</beat-type></time></attributes>`)],
    ["divisions of 0", "meter", onePart(divisions(0))],
    ["divisions of 1.5", "meter", onePart(divisions("1.5"))],
    ["a note without duration", "duration", onePart(`<note><rest/><type>quarter</type></note>`)],
    ["a forward of 0", "duration", onePart(`<forward><duration>0</duration></forward>`)],
    ["a backup before the bar", "backup", onePart(`<backup><duration>1</duration></backup>`)],
    ["a sound tempo of 500", "tempo", onePart(tempo(500))],
    ["a metronome of 9", "tempo", onePart(`<direction><direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>9</per-minute></metronome></direction-type></direction>`)],
    ["an offset that is no number", "offset", onePart(`<direction><direction-type><words>rit.</words></direction-type><sound tempo="90"><offset>x</offset></sound></direction>`)],
    ["3/4 against 6/8", "conflicting parts", scoreText([[time("3", "4") + notes(3)], [time("6", "8") + notes(3)]])],
    ["two tempi at one place", "conflicting tempo", scoreText([[tempo(90) + notes(4)], [tempo(100) + notes(4)]])],
    ["a tempo beyond the bar", "conflicting tempo", onePart(notes(5) + tempo(90))],
    ["a tempo one eighth beyond a 6/8 bar", "conflicting tempo", scoreText([[divisions(2) + time("6", "8") + notes(7) + tempo(90)]])],
    ["a tempo one quarter beyond a 2/2 bar", "conflicting tempo", scoreText([[time("2", "2") + notes(5) + tempo(90)]])],
    ["a pickup of a third of a beat", "pickup", scoreText([[{ body: divisions(3) + notes(1), attributes: 'implicit="yes"' }]])],
    ["an empty segno", "empty sign", onePart(sound('segno=" "'))],
    ["dacapo other than yes", "dacapo", onePart(sound('dacapo="no"'))],
    ["two segni in one bar", "conflicting signs", onePart(sound('segno="a"') + sound('segno="b"'))],
    ["visit numbers beyond 16384", "empty sign", onePart(sound('dacapo="yes" time-only="16385"'))],
    ["a repeat count of 33", "repeat", onePart(backward('times="33"'))],
    ["a forward repeat never closed", "repeat", onePart(forward)],
    ["repeats of more than 16384 steps", "repeats", scoreText([[...bars(4095), notes(4) + backward('times="5"')]])],
    ["a D.C. played back five times over 4096 bars", "jump limit", scoreText([[...bars(4095), notes(4) + sound('dacapo="yes" time-only="1,2,3,4"')]])],
    ["two segni of one name", "duplicate sign", onePart(sound('segno="s"'), sound('segno="s"'), sound('dalsegno="s"'))],
    ["a partial final note", "partial final note", onePart(sound('fine="3"'), sound('dacapo="yes"'))],
    ["a D.S. to a later segno", "missing or reversed sign", onePart("", sound('dalsegno="s"'), sound('segno="s"'))],
    ["a D.S. to a missing segno", "missing or reversed sign", onePart(sound('dalsegno="s"'))],
    ["a To Coda to an earlier coda", "missing or reversed sign", onePart(sound('coda="c"'), sound('tocoda="c"'), sound('dacapo="yes"'))],
    ["a D.S. and a To Coda both due", "ambiguous direction", onePart(sound('segno="s"'), sound('dalsegno="s"') + sound('tocoda="c" time-only="1"'), sound('coda="c"'))],
    ["257 tempo rows", "too many changes", scoreText([Array.from({ length: 257 }, (_, k) => tempo(k % 2 ? 90 : 100) + notes(4))])],
  ])("%s: %s", (_, word, text) => {
    expect(() => parseScore(text)).toThrow(new Error(word));
  });
});

describe("scores at each limit are read", () => {
  test.each<[string, string, (result: ReturnType<typeof parseScore>) => unknown, unknown]>([
    ["48 parts", scoreText(Array.from({ length: 48 }, () => [notes(4)])), (r) => r.order, [0]],
    ["4096 measures", scoreText([bars(4096, "")]), (r) => r.pattern.end, 4096],
    ["32 beats", onePart(time("32", "4")), (r) => r.pattern.map, [[0, 120, 32, 4]]],
    ["groups summing to 32", onePart(time("16+16", "8")), (r) => r.pattern.accents, [[16, 16]]],
    ["a beat-type of 32", onePart(time("3", "32")), (r) => r.pattern.map, [[0, 120, 3, 32]]],
    ["divisions of 1,000,000", scoreText([[divisions(1_000_000) + `<note><rest/><duration>4000000</duration></note>`]]), (r) => r.pattern.end, 1],
    ["a sound tempo of 400", onePart(tempo(400)), (r) => r.pattern.bpm, 400],
    ["a sound tempo of 10", onePart(tempo(10)), (r) => r.pattern.bpm, 10],
    ["a repeat count of 32", onePart(backward('times="32"')), (r) => r.order.length, 32],
    // Bar 1 on all 32 passes, the ending bar on the last, then bar 3.
    ["an ending numbered 32", onePart(forward, ending("32", "start") + backward('times="32"') + ending("32", "stop"), ""), (r) => r.order.length, 34],
    ["visit numbers up to 16384", onePart("", sound('dacapo="yes" time-only="1,16384"'), ""), (r) => r.order.length, 5],
    ["256 map entries", scoreText([Array.from({ length: 256 }, (_, k) => tempo(k % 2 ? 90 : 100) + notes(4))]), (r) => r.pattern.map?.length, 256],
  ])("%s", (_, text, part, expected) => {
    expect(part(parseScore(text))).toEqual(expected);
  });

  test.each([
    ["a sound tempo of 400.1", onePart(tempo(400.1)), "tempo"],
    ["a sound tempo of 9.9", onePart(tempo(9.9)), "tempo"],
    ["divisions of 1,000,001", onePart(divisions(1_000_001)), "meter"],
    ["a beat-type of 64", onePart(time("3", "64")), "meter"],
    ["an ending numbered 33", onePart(ending("33", "start") + ending("33", "stop")), "repeat"],
  ])("%s fails with %s", (_, text, word) => {
    expect(() => parseScore(text)).toThrow(new Error(word));
  });
});
