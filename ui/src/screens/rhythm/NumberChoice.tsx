// A labelled menu of numeric choices, as the rhythm dialog and editor use for unit, div and count.
import type { Choice } from "../../model/pattern";

export function NumberChoice({ label, value, choices, onChoose }: {
  label: string;
  value: number;
  choices: readonly Choice<number>[];
  onChoose: (value: number) => void;
}) {
  return (
    <label class="field">
      <span>{label}</span>
      <select value={value} onChange={(event) => onChoose(Number(event.currentTarget.value))}>
        {choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </select>
    </label>
  );
}
