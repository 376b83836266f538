// The engraving field: sanitised as it changes, but left alone while an input method composes.
import { useRef, useState } from "preact/hooks";
import { PRODUCT_NAME } from "../design";
import { typedEngraving } from "./engravingInput";

const TYPED_LIMIT = 96;

export function EngravingField({ label, value, onChange }: { label: string; value: string; onChange: (text: string) => void }) {
  const composing = useRef(false);
  const [draft, setDraft] = useState<string | null>(null);
  const settle = (raw: string) => {
    setDraft(null);
    onChange(typedEngraving(raw));
  };
  return (
    <label class="field engraving-field">
      <span>{label}</span>
      <input
        type="text"
        maxLength={TYPED_LIMIT}
        placeholder={PRODUCT_NAME}
        autocomplete="off"
        value={draft ?? value}
        onCompositionStart={() => {
          composing.current = true;
        }}
        onCompositionEnd={(event) => {
          composing.current = false;
          settle(event.currentTarget.value);
        }}
        onInput={(event) => {
          const raw = event.currentTarget.value;
          if (composing.current || (event as InputEvent).isComposing) setDraft(raw);
          else settle(raw);
        }}
      />
    </label>
  );
}
