// The daily chart of a period: one slot per day, a bar for each day with time, and its label.

export interface DayBar {
  readonly day: string;
  readonly seconds: number;
  /** Percent of the chart's height; 0 draws no bar. */
  readonly height: number;
  /** Day of the month, or empty where a 30-day chart leaves it out. */
  readonly label: string;
}

const labelledEvery = (count: number) => (count <= 7 ? 1 : 5);

export function dayBars(days: readonly string[], perDay: readonly number[]): DayBar[] {
  const largest = Math.max(0, ...perDay);
  const every = labelledEvery(days.length);
  return days.map((day, i) => {
    const seconds = perDay[i] ?? 0;
    // A day without time draws nothing: the 3 % floor keeps short days visible, not empty ones.
    const height = seconds > 0 && largest > 0 ? 3 + Math.round((94 * seconds) / largest) : 0;
    // Every fifth day, counted so that today is labelled.
    const label = (days.length - 1 - i) % every === 0 ? String(Number(day.slice(8))) : "";
    return { day, seconds, height, label };
  });
}
