// A number field: free editing; leaving it (or Enter) rounds to the step, clamps, then applies.
import { useState } from "preact/hooks";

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
  // Only text being typed is kept; otherwise the field shows the value itself, in the same render
  // that changed it.
  const [draft, setDraft] = useState<string | null>(null);

  const commit = () => {
    if (draft === null) return;
    const value = roundToField(draft, props.min, props.max, props.step);
    setDraft(null);
    if (value !== null && value !== props.value) props.onCommit(value);
  };

  return (
    <input
      class={props.class}
      type="text"
      inputMode={Number.isInteger(props.step) ? "numeric" : "decimal"}
      aria-label={props.label}
      value={draft ?? shown(props.value)}
      disabled={props.disabled}
      onInput={(event) => setDraft((event.currentTarget as HTMLInputElement).value)}
      onBlur={commit}
      onKeyDown={(event) => {
        if (event.key === "Enter") commit();
      }}
    />
  );
}
