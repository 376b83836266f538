// The engraving field: sanitised as it changes, but left alone while an input method composes.
import { useLayoutEffect, useRef, useState } from "preact/hooks";
import { PRODUCT_NAME } from "../../model/metronomeDesigns";
import { typedEngraving } from "./engravingInput";

const TYPED_LIMIT = 96;

export function EngravingField({ label, value, onChange }: { label: string; value: string; onChange: (text: string) => void }) {
  const composing = useRef(false);
  const input = useRef<HTMLInputElement>(null);
  const [draft, setDraft] = useState<string | null>(null);
  const settle = (raw: string) => {
    setDraft(null);
    onChange(typedEngraving(raw));
  };
  const latestSettle = useRef(settle);
  latestSettle.current = settle;

  // Composition events have no on-property on elements, so they are listened to directly.
  useLayoutEffect(() => {
    const element = input.current;
    if (!element) return;
    const start = () => {
      composing.current = true;
    };
    const end = () => {
      composing.current = false;
      latestSettle.current(element.value);
    };
    element.addEventListener("compositionstart", start);
    element.addEventListener("compositionend", end);
    return () => {
      element.removeEventListener("compositionstart", start);
      element.removeEventListener("compositionend", end);
    };
  }, []);
  return (
    <label class="field engraving-field">
      <span>{label}</span>
      <input
        ref={input}
        type="text"
        maxLength={TYPED_LIMIT}
        placeholder={PRODUCT_NAME}
        autocomplete="off"
        value={draft ?? value}
        onInput={(event) => {
          const raw = event.currentTarget.value;
          if (composing.current || (event as InputEvent).isComposing) setDraft(raw);
          else settle(raw);
        }}
      />
    </label>
  );
}
