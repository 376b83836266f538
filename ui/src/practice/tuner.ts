// The tuner's notes and tunings, and what it shows for a detected frequency: the target note (the
// chosen string, or the nearest semitone on "Auto"), the deviation in cents and the needle.
// Note numbers are MIDI numbers (A4 = 69).

export interface Tuning {
  readonly name: string;
  /** String notes, in the order shown. */
  readonly strings: readonly number[];
}

export const TUNINGS: readonly Tuning[] = [
  { name: "Guitar", strings: [40, 45, 50, 55, 59, 64] },
  { name: "Drop D", strings: [38, 45, 50, 55, 59, 64] },
  { name: "Open G", strings: [38, 43, 50, 55, 59, 62] },
  { name: "DADGAD", strings: [38, 45, 50, 55, 57, 62] },
  { name: "Bass 4", strings: [28, 33, 38, 43] },
  { name: "Bass 5", strings: [23, 28, 33, 38, 43] },
  { name: "Bass 6", strings: [23, 28, 33, 38, 43, 48] },
  { name: "Violin", strings: [55, 62, 69, 76] },
  { name: "Cello", strings: [36, 43, 50, 57] },
  { name: "Ukulele", strings: [67, 60, 64, 69] },
  { name: "Low G", strings: [55, 60, 64, 69] },
  { name: "Chromatic", strings: [60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71] },
];

const NAMES = ["C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯", "A", "A♯", "B"] as const;
const A4_NOTE = 69;
/** The deviation within which the note shows in the ink colour rather than the warm one. */
const IN_TUNE_CENTS = 4;
const NEEDLE_CENTS = 50;

/** 60 → "C4". */
export function noteName(note: number): string {
  return `${NAMES[((note % 12) + 12) % 12]}${Math.floor(note / 12) - 1}`;
}

export function noteFrequency(note: number, a4: number): number {
  return a4 * 2 ** ((note - A4_NOTE) / 12);
}

/** The string notes of a tuning by its index (Guitar for an unknown one). */
export function tuningStrings(tuning: number): readonly number[] {
  return (TUNINGS[tuning] ?? (TUNINGS[0] as Tuning)).strings;
}

/** The note a chosen string (1-based; 0 is "Auto") aims at, null on "Auto" or out of the tuning. */
export function chosenNote(tuning: number, string: number): number | null {
  return string > 0 ? (tuningStrings(tuning)[string - 1] ?? null) : null;
}

/** The reference tone's frequency: the chosen string's, A4 on "Auto". */
export function referenceFrequency(tuning: number, string: number, a4: number): number {
  return noteFrequency(chosenNote(tuning, string) ?? A4_NOTE, a4);
}

export interface Reading {
  /** The target note, null without a frequency. */
  readonly note: number | null;
  readonly cents: number | null;
  /** The needle's place on the scale in percent: 0 at "♭ −50", 50 in tune, 100 at "+50 ♯". */
  readonly needle: number;
  /** |cents| < 4: shown in the ink colour, else in the warm one. */
  readonly inTune: boolean;
}

/** What the tuner shows for `hz` (0 for none) against `target` (null on "Auto"). */
export function tunerReading(hz: number, a4: number, target: number | null): Reading {
  if (!(hz > 0)) return { note: null, cents: null, needle: 50, inTune: false };
  const value = A4_NOTE + 12 * Math.log2(hz / a4);
  const note = target ?? Math.round(value);
  const cents = 100 * (value - note);
  const shown = Math.min(NEEDLE_CENTS, Math.max(-NEEDLE_CENTS, cents));
  return { note, cents, needle: 50 + shown, inTune: Math.abs(cents) < IN_TUNE_CENTS };
}

/** One decimal and " ct", "—" for none; a deviation that rounds to zero shows no sign. */
export function centsText(cents: number | null): string {
  return cents === null ? "—" : `${(Math.round(cents * 10) / 10 + 0).toFixed(1)} ct`;
}

/** Two decimals and " Hz", "—" for none. */
export function frequencyText(hz: number): string {
  return hz > 0 ? `${hz.toFixed(2)} Hz` : "—";
}
