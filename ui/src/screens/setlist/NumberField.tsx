import { useEffect, useState } from "preact/hooks";
import { fieldNumber } from "../../storage/setlist";

interface NumberFieldProps {
  readonly label: string;
  readonly value: number;
  readonly min: number;
  readonly max: number;
  readonly step?: number;
  /** False when the value was refused; the field then shows the current value again. */
  readonly onCommit: (value: number) => boolean;
}

// Typing is free; leaving the field or Enter rounds, clamps and only then applies the value.
export function NumberField({ label, value, min, max, step = 1, onCommit }: NumberFieldProps) {
  const [text, setText] = useState(String(value));
  useEffect(() => setText(String(value)), [value]);
  const commit = () => {
    const next = fieldNumber(text, min, max, step);
    if (next === null || next === value || !onCommit(next)) setText(String(value));
  };
  return (
    <label class="number-field">
      <span>{label}</span>
      <input
        type="number"
        inputMode="numeric"
        min={min}
        max={max}
        step={step}
        value={text}
        onInput={(event) => setText(event.currentTarget.value)}
        onBlur={commit}
        onKeyDown={(event) => {
          if (event.key === "Enter") commit();
        }}
      />
    </label>
  );
}
