// The end of a routine: done or stopped early, the playing time, and each part's result, which
// opens that part's report.
import { useApp } from "../appContext";
import { clockText } from "../../practice/timeText";

export function RoutineSummary() {
  const { t, coach, openReport } = useApp();
  const rows = coach.summary ?? [];
  const last = rows[rows.length - 1];
  const done = last?.routine?.finished === true;
  const total = rows.reduce((sum, row) => sum + row.seconds, 0);
  let repetitions = 0;
  return (
    <div class="routine-summary">
      <p class="summary-state">{done ? `✓ ${t.done}` : t.interrupted}</p>
      <p>
        {t.playingTime} · {clockText(total)}
      </p>
      <ul>
        {rows.map((row) => {
          const kind = row.routine?.kind ?? "repetition";
          if (kind === "repetition") repetitions += 1;
          return (
            <li key={row.id}>
              <button type="button" class="summary-row" onClick={() => void openReport({ id: row.id })}>
                <span>
                  {kind === "repetition" ? `${t.repetition} ${repetitions}` : t[kind]}
                  {row.routine?.full ? "" : ` · ${t.interrupted}`}
                </span>
                <span class="practice-quiet">{row.bpm} BPM</span>
                <span>{row.score !== null ? `${row.score}%` : clockText(row.seconds)}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
