// A number field: free editing; leaving it (or Enter) rounds to the step, clamps, then applies.
import { useState } from "preact/hooks";

// A decimal number as typed, with a point or a comma; no exponents, no other bases.
const DECIMAL = /^([+-]?)(\d*)(?:[.,](\d*))?$/;

interface Decimal {
  readonly units: bigint;
  /** The value is units ÷ 10^places. */
  readonly places: number;
}

function parseDecimal(text: string): Decimal | null {
  const match = DECIMAL.exec(text.trim());
  if (!match) return null;
  const [, sign, whole = "", fraction = ""] = match;
  if (whole === "" && fraction === "") return null;
  const units = BigInt(whole + fraction);
  return { units: sign === "-" ? -units : units, places: fraction.length };
}

// numerator ÷ denominator (> 0) to the nearest integer, halves upwards.
function roundHalfUp(numerator: bigint, denominator: bigint): bigint {
  const twice = 2n * numerator + denominator;
  const divisor = 2n * denominator;
  const quotient = twice / divisor;
  return twice % divisor < 0n ? quotient - 1n : quotient;
}

const power = (places: number) => 10n ** BigInt(places);

// The text is rounded as the decimal it reads, never through a binary fraction (75.55 → 75.6).
export function roundToField(text: string, min: number, max: number, step: number): number | null {
  const typed = parseDecimal(text);
  const unit = parseDecimal(String(step));
  if (!unit || unit.units <= 0n) throw new Error(`a field's step must be a positive decimal: ${step}`);
  if (!typed) return null;
  const steps = roundHalfUp(typed.units * power(unit.places), unit.units * power(typed.places));
  const hundredths = roundHalfUp(steps * unit.units * 100n, power(unit.places));
  return Math.min(max, Math.max(min, Number(hundredths) / 100));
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
