// A number field: free editing; leaving it (or Enter) rounds to the step, clamps, then applies.
import { useEffect, useState } from "preact/hooks";

export function roundToField(text: string, min: number, max: number, step: number): number | null {
  const value = Number(text.replace(",", "."));
  if (text.trim() === "" || !Number.isFinite(value)) return null;
  const rounded = Math.round(value / step) * step;
  return Number(Math.min(max, Math.max(min, rounded)).toFixed(2));
}

const shown = (value: number) => String(Number(value.toFixed(2)));

export function NumberField(props: {
  value: number;
  min: number;
  max: number;
  step: number;
  label: string;
  class?: string;
  disabled?: boolean;
  onCommit: (value: number) => void;
}) {
  const [text, setText] = useState(shown(props.value));
  const [editing, setEditing] = useState(false);
  useEffect(() => {
    if (!editing) setText(shown(props.value));
  }, [props.value, editing]);

  const commit = () => {
    const value = roundToField(text, props.min, props.max, props.step);
    setEditing(false);
    if (value === null) {
      setText(shown(props.value));
      return;
    }
    setText(shown(value));
    if (value !== props.value) props.onCommit(value);
  };

  return (
    <input
      class={props.class ?? "number-field"}
      type="text"
      inputMode="decimal"
      aria-label={props.label}
      value={text}
      disabled={props.disabled}
      onFocus={() => setEditing(true)}
      onInput={(event) => setText((event.currentTarget as HTMLInputElement).value)}
      onBlur={commit}
      onKeyDown={(event) => {
        if (event.key === "Enter") commit();
      }}
    />
  );
}
