// The beat readout of the full-screen and mini layout; a press toggles the beat number.
import { barAt } from "../../model/pattern";
import { useApp } from "../appContext";

const PIPS_PER_ROW = 16;

export function BeatReadout() {
  const app = useApp();
  const { screen, settings, pattern, t } = app;
  const tempo = app.shownTempo;
  const beat = screen.run && screen.beat && screen.beat.bar >= 0 ? screen.beat : null;
  const bar = barAt(pattern, beat?.bar ?? 0, beat?.beat ?? 0);
  const rows: number[][] = [];
  bar.steps.forEach((level, index) => {
    if (index % PIPS_PER_ROW === 0) rows.push([]);
    rows[rows.length - 1]!.push(level);
  });
  return (
    <button
      type="button"
      class="beat-readout"
      aria-pressed={settings.showBeat}
      title={t.showBeat}
      onClick={() => app.setSettings({ showBeat: !settings.showBeat })}
    >
      {settings.showBeat ? (
        <>
          <span class="beat-figure">
            <strong>{beat ? beat.beat + 1 : "–"}</strong>
            <span class="beat-count">/ {bar.steps.length}</span>
          </span>
          <span class="beat-tempo">{tempo} BPM</span>
        </>
      ) : (
        <>
          <span class="beat-figure">
            <strong>{tempo}</strong>
            <span class="beat-count">BPM</span>
          </span>
          <span class="pips" aria-hidden="true">
            {rows.map((row, r) => (
              <span class="pip-row" key={r}>
                {row.map((level, i) => (
                  <span key={i} class="pip" data-strong={level === 2 ? "" : undefined} data-lit={beat?.beat === r * PIPS_PER_ROW + i ? "" : undefined} />
                ))}
              </span>
            ))}
          </span>
        </>
      )}
    </button>
  );
}
