// The stroke counts a record keeps from the motion view.
const isCount = (value: unknown): value is number => Number.isSafeInteger(value) && (value as number) >= 0 && (value as number) < 1e7;

/** Fails with "motion" unless the counts are whole, below 10⁷, and the graded ones fit within the strokes. */
export function checkMotion(value: unknown): void {
  const { strokes, early, center, late } = (typeof value === "object" && value !== null ? value : {}) as Record<string, unknown>;
  const ok = isCount(strokes) && isCount(early) && isCount(center) && isCount(late) && early + center + late <= strokes;
  if (!ok) throw new Error("motion");
}
