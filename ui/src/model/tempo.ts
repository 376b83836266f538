export const minTempo = 10;
export const maxTempo = 400;

/** Any value to a storable tempo: 10 when not a finite number, clamped to 10–400, one decimal (half up). */
export function roundTempo(x: unknown): number {
  const value = typeof x === "symbol" ? Number.NaN : Number(x);
  if (!Number.isFinite(value)) return minTempo;
  const clamped = Math.min(maxTempo, Math.max(minTempo, value));
  return Math.round(clamped * 10) / 10;
}

const markings: readonly (readonly [number, string])[] = [
  [40, "Grave"],
  [60, "Largo"],
  [76, "Adagio"],
  [108, "Andante"],
  [120, "Moderato"],
  [156, "Allegro"],
  [176, "Vivace"],
  [200, "Presto"],
];

/** The Italian tempo word for a tempo. */
export function tempoMarking(bpm: number): string {
  for (const [bound, word] of markings) if (bpm < bound) return word;
  return "Prestissimo";
}
