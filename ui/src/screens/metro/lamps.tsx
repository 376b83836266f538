// One lamp per step of the bar in force; the playing step pulses.
import { barAt, nextLevel } from "../../model/pattern";
import { useApp } from "../appContext";

export function levelName(t: ReturnType<typeof useApp>["t"], level: number): string {
  return level === 2 ? t.strong : level === 1 ? t.weakBeat : t.rest;
}

export function Lamps() {
  const app = useApp();
  const { pattern, screen, t } = app;
  const beat = screen.run ? screen.beat : null;
  const bar = barAt(pattern, beat?.bar ?? 0, beat?.beat ?? 0);
  const press = (index: number) => {
    if (pattern.map.length > 0) {
      app.modal("editor");
      return;
    }
    const steps = [...(pattern.tracks[0]?.steps ?? [])];
    steps[index] = nextLevel(steps[index] ?? 0);
    app.edit(0, { steps });
  };
  return (
    <div class={bar.steps.length > 8 ? "lamps compact" : "lamps"} role="group" aria-label={t.beatNumber}>
      {bar.steps.map((level, index) => (
        <button
          type="button"
          key={index}
          class="lamp"
          data-level={level}
          data-playing={beat && beat.bar >= 0 && beat.beat === index ? "" : undefined}
          aria-label={`${index + 1} · ${levelName(t, level)}`}
          onClick={() => press(index)}
        >
          <span class="lamp-light" />
        </button>
      ))}
    </div>
  );
}
