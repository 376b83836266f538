// One menu of choices, bare or with its label: the rhythm editor and dialog, the click sounds and
// the settings all choose through it.
import type { Choice } from "../../model/pattern";

export interface ChoiceSelectProps<T extends string | number> {
  readonly value: T;
  readonly choices: readonly Choice<T>[];
  /** False refuses the choice: the menu shows `value` again. */
  readonly onChoose: (value: T) => boolean | void;
  /** The menu's own name for screen readers, where its label does not give it. */
  readonly name?: string;
}

export function ChoiceSelect<T extends string | number>({ value, choices, onChoose, name }: ChoiceSelectProps<T>) {
  return (
    <select
      aria-label={name}
      value={value}
      onChange={(event) => {
        const picked = event.currentTarget.value;
        const choice = choices.find((entry) => String(entry.value) === picked);
        if (choice && onChoose(choice.value) === false) event.currentTarget.value = String(value);
      }}
    >
      {choices.map((choice) => (
        <option key={choice.value} value={choice.value}>
          {choice.label}
        </option>
      ))}
    </select>
  );
}

export interface ChoiceFieldProps<T extends string | number> extends ChoiceSelectProps<T> {
  readonly label: string;
  /** The field's class: "field" in the rhythm panels, "settings-field" in the settings. */
  readonly class?: string;
  /** Shows the label to screen readers only. */
  readonly hiddenLabel?: boolean;
}

export function ChoiceField<T extends string | number>({ label, hiddenLabel, class: fieldClass, ...menu }: ChoiceFieldProps<T>) {
  return (
    <label class={fieldClass ?? "field"}>
      <span class={hiddenLabel ? "visually-hidden" : undefined}>{label}</span>
      <ChoiceSelect {...menu} />
    </label>
  );
}
