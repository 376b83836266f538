// Today's routine: its parts with tempo and length, the playing time, and its start button.
import type { RoutinePlan } from "../../practice/routinePlan";
import { useApp } from "../appContext";
import { clockText, partNumeral } from "../../practice/timeText";

export function RoutineCard({ plan }: { plan: RoutinePlan }) {
  const app = useApp();
  const { t, settings } = app;
  const playing = plan.parts.reduce((sum, part) => sum + part.active, 0);
  return (
    <section class="practice-card routine-card" aria-labelledby="routine-title">
      <h3 id="routine-title">
        {t.routine} <span class="practice-quiet">{clockText(plan.seconds)}</span>
      </h3>
      <ol class="routine-parts">
        {plan.parts.map((part, index) => (
          <li key={index}>
            <span class="routine-numeral">{partNumeral(index)}</span>
            <span class="routine-label">
              {t[part.kind]}
              {part.kind === "recap" && plan.weak !== null ? ` · ${t.bar} ${plan.weak + 1}` : ""}
            </span>
            <span class="routine-figures">
              <span class="practice-quiet">{part.active > 0 ? `${part.p.bpm} BPM` : ""}</span>
              <span class="practice-quiet">{clockText(part.seconds)}</span>
            </span>
          </li>
        ))}
      </ol>
      <p class="practice-quiet">
        {t.playingTime} · {clockText(playing)}
      </p>
      <button type="button" class="button" disabled={app.screen.run || app.screen.starting} onClick={() => void app.guide(plan)}>
        {t.start} · {settings.minutes} {t.minutes}
      </button>
    </section>
  );
}
