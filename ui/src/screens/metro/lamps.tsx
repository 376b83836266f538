// One lamp per step of the bar in force; the playing step pulses.
import { barAt, nextLevel } from "../../model/pattern";
import { useApp } from "../appContext";

export function levelName(t: ReturnType<typeof useApp>["t"], level: number): string {
  return level === 2 ? t.strong : level === 1 ? t.weakBeat : t.rest;
}

/**
 * The beat groups the row of lamps may wrap between, in steps: the meter's grouping, or for a map
 * row its accents, which start every group with a strong step.
 */
export function lampGroups(steps: readonly number[], meter: readonly number[], mapped: boolean): number[] {
  if (!mapped) {
    const total = meter.reduce((sum, size) => sum + size, 0);
    return total === steps.length && meter.every((size) => size > 0) ? [...meter] : [steps.length];
  }
  const groups: number[] = [];
  steps.forEach((level, index) => {
    if (index === 0 || level === 2) groups.push(1);
    else groups[groups.length - 1]! += 1;
  });
  return groups;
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
  const lamp = (index: number) => {
    const level = bar.steps[index] ?? 0;
    return (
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
    );
  };
  // Each group holds together, so a long bar wraps between beat groups, not across one.
  let first = 0;
  const groups = lampGroups(bar.steps, pattern.groups, pattern.map.length > 0).map((size) => {
    const start = first;
    first += size;
    return (
      <span class="lamp-group" key={start}>
        {Array.from({ length: size }, (_, k) => lamp(start + k))}
      </span>
    );
  });
  return (
    <div class={bar.steps.length > 8 ? "lamps compact" : "lamps"} role="group" aria-label={t.beatNumber}>
      {groups}
    </div>
  );
}
