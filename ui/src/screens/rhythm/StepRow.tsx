// The step buttons of one track: number and level on each, a press cycles rest → weak → accent.
import { nextLevel } from "../../model/pattern";
import type { Texts } from "../../texts";

const MARKS = ["−", "•", "›"] as const;

export function levelText(t: Texts, level: number): string {
  return level === 2 ? t.strong : level === 1 ? t.weakBeat : t.rest;
}

export function StepRow(props: {
  t: Texts;
  steps: readonly number[];
  /** Step playing now, or null. */
  playing: number | null;
  label: string;
  onChange: (steps: number[]) => void;
}) {
  const { t, steps } = props;
  const press = (index: number) => {
    const next = [...steps];
    next[index] = nextLevel(next[index] ?? 0);
    props.onChange(next);
  };
  return (
    <div class={steps.length > 8 ? "step-row compact" : "step-row"} role="group" aria-label={props.label}>
      {steps.map((level, index) => (
        <button
          type="button"
          key={index}
          class="step"
          data-level={level}
          data-playing={props.playing === index ? "" : undefined}
          aria-label={`${index + 1} · ${levelText(t, level)}`}
          onClick={() => press(index)}
        >
          <span class="step-number" aria-hidden="true">
            {index + 1}
          </span>
          <span class="step-mark" aria-hidden="true">
            {MARKS[level] ?? MARKS[0]}
          </span>
        </button>
      ))}
    </div>
  );
}

/** The step now playing on the bar in force, while running and past the count-in. */
export function playingStep(screen: { run: boolean; beat: { bar: number; beat: number } | null }): number | null {
  return screen.run && screen.beat && screen.beat.bar >= 0 ? screen.beat.beat : null;
}
