import { describe, expect, test } from "vitest";
import { parseScore } from "../../src/score/parseScore";
import { backward, divisions, ending, forward, notes, onePart, scoreText, sound, tempo, time } from "./scoreXml";

const metronome = (unit: string, dots: number, perMinute: number) =>
  `<direction><direction-type><metronome><beat-unit>${unit}</beat-unit>${"<beat-unit-dot/>".repeat(dots)}<per-minute>${perMinute}</per-minute></metronome></direction-type></direction>`;

describe("meters and tempi become map rows", () => {
  test.each([
    ["dotted quarter = 60", onePart(metronome("quarter", 1, 60)), [[0, 90, 4, 4]]],
    ["half = 40", onePart(metronome("half", 0, 40)), [[0, 80, 4, 4]]],
    ["double-dotted eighth = 100", onePart(metronome("eighth", 2, 100)), [[0, 87.5, 4, 4]]],
    ["a sound tempo wins over its metronome", onePart(`<direction><direction-type><metronome><beat-unit>half</beat-unit><per-minute>40</per-minute></metronome></direction-type><sound tempo="72.04"/></direction>`), [[0, 72, 4, 4]]],
    ["3+2+2 over 8", onePart(time("3+2+2", "8")), [[0, 120, 7, 8]]],
    ["3/8 and 2/4 in one signature", onePart(`<attributes><time><beats>3</beats><beat-type>8</beat-type><beats>2</beats><beat-type>4</beat-type></time></attributes>`), [[0, 120, 7, 8]]],
    ["parts in 3/4 and 1+2 over 4", scoreText([[time("3", "4") + notes(3)], [time("1+2", "4") + notes(3)]]), [[0, 120, 3, 4]]],
    ["a meter change with the same tempo", onePart("", time("3", "4")), [[0, 120, 4, 4], [1, 120, 3, 4]]],
    ["a repeated tempo mark adds no row", onePart(tempo(90), tempo(90)), [[0, 90, 4, 4]]],
    ["a mark at the end of a bar starts the next", onePart(notes(4) + tempo(60), ""), [[0, 120, 4, 4], [1, 60, 4, 4]]],
    [
      "in-bar changes in steps, also through divisions and an offset",
      scoreText([[divisions(2) + notes(2, 2) + tempo(100) + `<direction><sound tempo="80"><offset>1</offset></sound></direction>` + notes(2, 2), notes(4, 2)]]),
      // The next bar goes on at the tempo reached, so it needs no row of its own.
      [[0, 120, 4, 4, [[2, 100], [2.5, 80]]]],
    ],
    // Eighth notes of one division each in 6/8: a mark after three of them (1.5 quarters) is at step 3.
    ["a mark halfway through a 6/8 bar is at step 3", scoreText([[divisions(2) + time("6", "8") + notes(3) + tempo(100) + notes(3), notes(6)]]), [[0, 120, 6, 8, [[3, 100]]]]],
    ["a mark a quarter into a 2/2 bar is at step 0.5", scoreText([[time("2", "2") + notes(1) + tempo(100) + notes(3), notes(4)]]), [[0, 120, 2, 2, [[0.5, 100]]]]],
    ["a mark at the end of a 6/8 bar starts the next", scoreText([[divisions(2) + time("6", "8") + notes(6) + tempo(100), notes(6)]]), [[0, 120, 6, 8], [1, 100, 6, 8]]],
    ["an eighth-note pickup in 4/4", scoreText([[{ body: divisions(2) + notes(1), attributes: 'implicit="yes"' }, notes(8)]]), [[0, 120, 1, 8], [1, 120, 4, 4]]],
    ["a pickup numbered 0 of three quarters", scoreText([[{ body: notes(3), attributes: 'number="0"' }, notes(4)]]), [[0, 120, 3, 4], [1, 120, 4, 4]]],
  ])("%s", (_, text, map) => {
    expect(parseScore(text).pattern.map).toEqual(map);
  });

  test("rows carry their groupings; the pattern starts in the first row's meter and plays every bar", () => {
    const { pattern } = parseScore(onePart(time("2+2+3", "8") + tempo(150), time("4", "4")));
    expect(pattern.accents).toEqual([[2, 2, 3], [4]]);
    expect(pattern).toMatchObject({ groups: [2, 2, 3], den: 8, bpm: 150, end: 2, score: null });
    expect(pattern.tracks[0]?.steps).toEqual([2, 1, 2, 1, 2, 1, 1]);
  });

  test("chords, grace and cue notes, voices and backups measure the bar once", () => {
    const grace = `<note><grace/><pitch><step>D</step><octave>5</octave></pitch><type>eighth</type></note>`;
    const chord = `<note><chord/><pitch><step>E</step><octave>5</octave></pitch><duration>2</duration><type>half</type></note>`;
    const cue = `<note><cue/><pitch><step>G</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>`;
    const body = grace + notes(1, 2) + chord + cue + `<forward><duration>1</duration></forward>` + `<backup><duration>4</duration></backup>` + notes(2, 2) + tempo(90);
    // Counting a chord or grace note would put the closing mark beyond the bar.
    expect(parseScore(scoreText([[divisions(1) + body, notes(4)]])).pattern.map).toEqual([[0, 120, 4, 4], [1, 90, 4, 4]]);
  });
});

const measureNumbers = (order: readonly number[]) => order.map((index) => index + 1);

describe("the played order", () => {
  test.each([
    ["no repeats", onePart("", "", ""), [1, 2, 3]],
    ["a backward repeat with no start repeats from the beginning", onePart("", backward(), ""), [1, 2, 1, 2, 3]],
    ["three times", onePart(forward, backward('times="3"')), [1, 2, 1, 2, 1, 2]],
    ["first and second endings", onePart("", ending("1", "start") + backward() + ending("1", "stop"), ending("2", "start") + ending("2", "discontinue"), ""), [1, 2, 1, 3, 4]],
    ["an ending for passes 1 and 2 of three", onePart(forward, ending("1, 2", "start") + backward('times="3"') + ending("1, 2", "stop"), ending("3", "start") + ending("3", "stop")), [1, 2, 1, 2, 1, 3]],
    ["nested repeats", onePart(forward, forward + backward(), backward(), ""), [1, 2, 2, 3, 1, 2, 2, 3, 4]],
    ["D.C. al Fine plays a repeat once after the jump", onePart("", backward(), sound('fine="yes"'), sound('dacapo="yes"')), [1, 2, 1, 2, 3, 4, 1, 2, 3]],
    ["a repeat marked after-jump plays again", onePart("", backward('after-jump="yes"'), sound('fine="yes"'), sound('dacapo="yes"')), [1, 2, 1, 2, 3, 4, 1, 2, 1, 2, 3]],
    ["D.S. al Coda", onePart("", sound('segno="s"'), sound('tocoda="c"'), sound('dalsegno="s"'), sound('coda="c"')), [1, 2, 3, 4, 2, 3, 5]],
    ["a D.S. in the bar of its segno", onePart("", sound('segno="s"') + notes(4) + sound('dalsegno="s"'), ""), [1, 2, 2, 3]],
    ["To Coda without a jump back is taken on the second time through", onePart(forward, sound('tocoda="c"'), backward(), sound('coda="c"'), ""), [1, 2, 3, 1, 2, 4, 5]],
    ["visit numbers replace the default", onePart("", sound('dacapo="yes" time-only="1,2"'), ""), [1, 2, 1, 2, 1, 2, 3]],
    ["second-ending bars after a D.C.", onePart("", ending("1", "start") + backward() + ending("1", "stop"), ending("2", "start") + sound('dacapo="yes" time-only="1"') + ending("2", "stop")), [1, 2, 1, 3, 1, 3]],
  ])("%s", (_, text, numbers) => {
    expect(measureNumbers(parseScore(text).order)).toEqual(numbers);
  });

  test("the map follows the played order: a jump back to a slower bar adds a row", () => {
    const { pattern, order } = parseScore(onePart(tempo(80), tempo(100), sound('dacapo="yes"')));
    expect(measureNumbers(order)).toEqual([1, 2, 3, 1, 2, 3]);
    expect(pattern.map).toEqual([[0, 80, 4, 4], [1, 100, 4, 4], [3, 80, 4, 4], [4, 100, 4, 4]]);
    expect(pattern.end).toBe(6);
  });
});

describe("titles and engraving", () => {
  test.each([
    ["work title first", `<work><work-title> Nocturne </work-title></work><movement-title>II</movement-title>`, "Nocturne"],
    ["movement title when the work title is blank", `<work><work-title> </work-title></work><movement-title>Andante</movement-title>`, "Andante"],
    ["MusicXML without either", "", "MusicXML"],
    ["cut to 128 characters", `<movement-title>${"é".repeat(130)}</movement-title>`, "é".repeat(128)],
  ])("%s", (_, head, title) => {
    expect(parseScore(scoreText([[notes(4)]], head)).title).toBe(title);
  });

  test("a score without notes is not engraved", () => {
    expect(parseScore(scoreText([[`<forward><duration>4</duration></forward>`]])).engrave).toBe(false);
    expect(parseScore(scoreText([[notes(4)]])).engrave).toBe(true);
  });
});
