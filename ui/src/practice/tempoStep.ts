// How far the tempo moves after a scored stretch: up only after a run of near-perfect stretches or
// one clearly good one, down in two sizes when the timing falls apart.

/** BPM change for a score and the run of scores ≥ 98 it ends. */
export function tempoStep(score: number | null, streak: number): number {
  if (score === null) return 0;
  if (score >= 98) return streak >= 3 ? 5 : 0;
  if (score >= 95) return 2;
  if (score >= 85) return 0;
  if (score >= 70) return -5;
  return -10;
}
