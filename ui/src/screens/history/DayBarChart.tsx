// A chart of one bar per day; pressing a day selects it, pressing it again clears the selection.
import { useApp } from "../appContext";

export interface ChartDay {
  readonly day: string;
  /** Percent of the chart's height; 0 draws no bar. */
  readonly height: number;
  /** What a screen reader hears for the day after its label. */
  readonly name: string;
  /** Shown under the bar; empty for none. */
  readonly label: string;
}

// The shown label leads the name, so a voice-control user who says the number under a bar presses it.
const slotName = (entry: ChartDay) => (entry.label === "" ? entry.name : `${entry.label} · ${entry.name}`);

export function DayBarChart({ days, selected, name, class: extra }: { days: readonly ChartDay[]; selected: string; name: string; class?: string }) {
  const app = useApp();
  return (
    <div class={`history-chart ${extra ?? ""}`} role="group" aria-label={name}>
      {days.map((entry) => (
        <button
          key={entry.day}
          type="button"
          class="history-slot"
          aria-pressed={entry.day === selected}
          aria-label={slotName(entry)}
          onClick={() => app.filterHistory({ type: "historyDay", day: entry.day === selected ? "" : entry.day })}
        >
          <span class="history-track">{entry.height > 0 ? <span class="history-bar" style={{ height: `${entry.height}%` }} /> : null}</span>
          <span class="history-day" aria-hidden="true">
            {entry.label}
          </span>
        </button>
      ))}
    </div>
  );
}
