// Times, numbering and places in the bar as the practice screens show them.
import type { Texts } from "../texts";

/** Whole seconds as minutes:seconds. */
export function clockText(seconds: number): string {
  const whole = Math.max(0, Math.round(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

const numerals = ["I", "II", "III", "IV", "V", "VI"] as const;

/** The routine card numbers its parts I to IV. */
export function partNumeral(index: number): string {
  return numerals[index] ?? String(index + 1);
}

/** "Focus beat" and the beat, with the subdivision when the beat is divided. */
export function positionLabel(t: Texts, beat: number, sub: number, div: number): string {
  const place = `${t.weak} ${beat + 1}`;
  if (div <= 1) return place;
  return `${place} · ${div === 3 ? t.triplet : t.div} ${sub + 1}/${div}`;
}
