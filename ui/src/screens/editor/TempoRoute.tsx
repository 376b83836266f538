// A score's tempo route: one line per map row with its tempo changes.
import { rowChanges, type Pattern } from "../../model/pattern";
import type { Texts } from "../../texts";

const position = (steps: number) => String(Number((steps + 1).toFixed(4)));

export function TempoRoute({ t, pattern }: { t: Texts; pattern: Pattern }) {
  return (
    <ol class="tempo-route" aria-label={t.bar}>
      {pattern.map.map((row) => {
        const [bar, bpm, beats, den] = row;
        return (
          <li key={bar}>
            <span class="route-bar">
              {t.bar} {bar + 1} · {beats}/{den}
            </span>
            <strong>{bpm} BPM</strong>
            {rowChanges(row).map(([at, changeBpm]) => (
              <span key={at} class="route-change">
                {t.beatNumber} {position(at)} → {changeBpm} BPM
              </span>
            ))}
          </li>
        );
      })}
    </ol>
  );
}
