// What the tuner shows for a frequency: note names and frequencies of the tunings, the target,
// cents, needle and colour, and the texts of the readout.
import { describe, expect, test } from "vitest";
import { centsText, chosenNote, frequencyText, noteFrequency, noteName, referenceFrequency, TUNINGS, tunerReading } from "../src/practice/tuner";

describe("notes", () => {
  test.each([
    [60, "C4"],
    [69, "A4"],
    [40, "E2"],
    [61, "C♯4"],
    [23, "B0"],
    [0, "C-1"],
    [127, "G9"],
  ])("%i is %s", (note, name) => expect(noteName(note)).toBe(name));

  test("every tuning lists its strings as the instrument's players name them", () => {
    const named = Object.fromEntries(TUNINGS.map((tuning) => [tuning.name, tuning.strings.map(noteName).join(" ")]));
    expect(named).toEqual({
      Guitar: "E2 A2 D3 G3 B3 E4",
      "Drop D": "D2 A2 D3 G3 B3 E4",
      "Open G": "D2 G2 D3 G3 B3 D4",
      DADGAD: "D2 A2 D3 G3 A3 D4",
      "Bass 4": "E1 A1 D2 G2",
      "Bass 5": "B0 E1 A1 D2 G2",
      "Bass 6": "B0 E1 A1 D2 G2 C3",
      Violin: "G3 D4 A4 E5",
      Cello: "C2 G2 D3 A3",
      Ukulele: "G4 C4 E4 A4",
      "Low G": "G3 C4 E4 A4",
      Chromatic: "C4 C♯4 D4 D♯4 E4 F4 F♯4 G4 G♯4 A4 A♯4 B4",
    });
  });

  test.each([
    { name: "A4 at 440", note: 69, a4: 440, hz: 440 },
    { name: "A4 at 415", note: 69, a4: 415, hz: 415 },
    { name: "E2 at 440", note: 40, a4: 440, hz: 82.40689 },
    { name: "middle C at 432", note: 60, a4: 432, hz: 256.86873 },
  ])("$name is $hz Hz", ({ note, a4, hz }) => expect(noteFrequency(note, a4)).toBeCloseTo(hz, 4));

  test.each([
    { name: "Auto plays A4", tuning: 0, string: 0, a4: 440, hz: 440 },
    { name: "the low E of the guitar", tuning: 0, string: 1, a4: 440, hz: 82.40689 },
    { name: "the cello's A at 442", tuning: 8, string: 4, a4: 442, hz: 220.99999 },
    { name: "a string the tuning lacks plays A4", tuning: 4, string: 6, a4: 440, hz: 440 },
  ])("the reference tone: $name", ({ tuning, string, a4, hz }) => expect(referenceFrequency(tuning, string, a4)).toBeCloseTo(hz, 4));
});

describe("the readout", () => {
  const E2 = chosenNote(0, 1);
  test.each([
    { name: "440 Hz on Auto", hz: 440, a4: 440, target: null, note: "A4", cents: "0.0 ct", needle: 50, inTune: true },
    { name: "440 Hz with A4 at 432", hz: 440, a4: 432, target: null, note: "A4", cents: "31.8 ct", needle: 81.77, inTune: false },
    { name: "A2 against the E2 string", hz: 110, a4: 440, target: E2, note: "E2", cents: "500.0 ct", needle: 100, inTune: false },
    { name: "a little flat", hz: 438, a4: 440, target: null, note: "A4", cents: "-7.9 ct", needle: 42.11, inTune: false },
    { name: "just inside the ink colour", hz: 440 * 2 ** (3.9 / 1200), a4: 440, target: null, note: "A4", cents: "3.9 ct", needle: 53.9, inTune: true },
    { name: "just inside the ink colour, flat", hz: 440 * 2 ** (-3.9 / 1200), a4: 440, target: null, note: "A4", cents: "-3.9 ct", needle: 46.1, inTune: true },
    { name: "4.1 ct sharp is warm", hz: 440 * 2 ** (4.1 / 1200), a4: 440, target: null, note: "A4", cents: "4.1 ct", needle: 54.1, inTune: false },
    { name: "4.1 ct flat is warm", hz: 440 * 2 ** (-4.1 / 1200), a4: 440, target: null, note: "A4", cents: "-4.1 ct", needle: 45.9, inTune: false },
    { name: "4.5 ct sharp is warm", hz: 440 * 2 ** (4.5 / 1200), a4: 440, target: null, note: "A4", cents: "4.5 ct", needle: 54.5, inTune: false },
    { name: "3.9 ct flat of a chosen string", hz: 82.40689 * 2 ** (-3.9 / 1200), a4: 440, target: E2, note: "E2", cents: "-3.9 ct", needle: 46.1, inTune: true },
    { name: "49.9 ct sharp stays on the scale", hz: 440 * 2 ** (49.9 / 1200), a4: 440, target: null, note: "A4", cents: "49.9 ct", needle: 99.9, inTune: false },
    { name: "50.1 ct sharp on a chosen string is pinned at the end", hz: 440 * 2 ** (50.1 / 1200), a4: 440, target: 69, note: "A4", cents: "50.1 ct", needle: 100, inTune: false },
    { name: "50.1 ct flat on a chosen string is pinned at the start", hz: 440 * 2 ** (-50.1 / 1200), a4: 440, target: 69, note: "A4", cents: "-50.1 ct", needle: 0, inTune: false },
    { name: "far below a chosen string", hz: 196, a4: 440, target: 64, note: "E4", cents: "-900.0 ct", needle: 0, inTune: false },
    { name: "nearer the next semitone", hz: 440 * 2 ** (60 / 1200), a4: 440, target: null, note: "A♯4", cents: "-40.0 ct", needle: 10, inTune: false },
    { name: "no frequency", hz: 0, a4: 440, target: null, note: null, cents: "—", needle: 50, inTune: false },
  ])("$name: $note at $cents", ({ hz, a4, target, note, cents, needle, inTune }) => {
    const reading = tunerReading(hz, a4, target);
    expect(reading.note === null ? null : noteName(reading.note)).toBe(note);
    expect(centsText(reading.cents)).toBe(cents);
    expect(reading.needle).toBeCloseTo(needle, 2);
    expect(reading.inTune).toBe(inTune);
  });

  test.each([
    [110, "110.00 Hz"],
    [440.004, "440.00 Hz"],
    [82.40689, "82.41 Hz"],
    [0, "—"],
  ])("%f Hz reads %s", (hz, text) => expect(frequencyText(hz)).toBe(text));

  test("a deviation that rounds to zero shows no sign", () => expect(centsText(-0.04)).toBe("0.0 ct"));
});
