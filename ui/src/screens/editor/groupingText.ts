// The grouping field's text: groups joined with "+".

const MAX_STEPS = 32;

export function groupingText(groups: readonly number[]): string {
  return groups.join("+");
}

/** The grouping a text names, or null unless every part is a positive whole number and the bar has at most 32 steps. */
export function parseGrouping(text: string): number[] | null {
  const parts = text.split("+").map((part) => part.trim());
  if (!parts.every((part) => /^\d+$/.test(part))) return null;
  const groups = parts.map(Number);
  if (groups.some((size) => size < 1)) return null;
  return groups.reduce((sum, size) => sum + size, 0) <= MAX_STEPS ? groups : null;
}
