import { useState } from "preact/hooks";
import { countChoices, type Pattern } from "../../model/pattern";
import { PRESET_NAME_LIMIT, type Preset } from "../../storage/presets";
import { appendPreset, BAR_COUNT_LIMIT, defaultPresetName, moveEntry } from "../../storage/setlist";
import type { Texts } from "../../texts";
import { editedList, meterText } from "./entryEdits";
import { NumberField } from "../fields/numberField";
import "../dialogControls.css";
import "./setlist.css";

export interface SetlistDialogProps {
  readonly texts: Texts;
  readonly presets: readonly Preset[];
  /** Identifier of the loaded preset, or empty. */
  readonly loaded: string;
  readonly pattern: Pattern;
  /** Stores the list; false (and nothing changes) when the storage refused. */
  readonly setPresets: (list: readonly Preset[]) => boolean;
  /** Deletes an entry at once; the notice it shows can put it back. */
  readonly remove: (index: number) => void;
  readonly select: (index: number) => void;
  readonly stage: (index?: number) => void;
}

export function SetlistDialog({ texts, presets, loaded, pattern, setPresets, remove, select, stage }: SetlistDialogProps) {
  const [name, setName] = useState(() => defaultPresetName(pattern));
  const save = (event: Event) => {
    event.preventDefault();
    const list = appendPreset(presets, name, pattern);
    if (list !== null && setPresets(list)) setName("");
  };
  const change = (index: number, fields: Partial<Pattern>): boolean => {
    const list = editedList(presets, index, fields);
    return list !== null && setPresets(list);
  };

  return (
    <div class="setlist">
      <form class="setlist-save" onSubmit={save}>
        <label>
          <span class="visually-hidden">{texts.preset}</span>
          <input
            type="text"
            name="preset-name"
            maxLength={PRESET_NAME_LIMIT}
            placeholder={texts.preset}
            aria-label={texts.preset}
            value={name}
            onInput={(event) => setName(event.currentTarget.value)}
          />
        </label>
        <button type="submit" class="primary">
          {texts.save}
        </button>
      </form>

      {presets.length === 0 ? (
        <p class="setlist-current">
          {pattern.bpm} BPM · {meterText(pattern)}
        </p>
      ) : (
        <>
          <ol class="setlist-entries">
            {presets.map((preset, index) => (
              <li key={preset.id} class={preset.id === loaded ? "loaded" : undefined}>
                <div class="setlist-row">
                  <button type="button" class="setlist-name" aria-pressed={preset.id === loaded} onClick={() => select(index)}>
                    {preset.name}
                  </button>
                  <button type="button" aria-label={`${preset.name} ↑`} disabled={index === 0} onClick={() => setPresets(moveEntry(presets, index, -1))}>
                    ↑
                  </button>
                  <button
                    type="button"
                    aria-label={`${preset.name} ↓`}
                    disabled={index === presets.length - 1}
                    onClick={() => setPresets(moveEntry(presets, index, 1))}
                  >
                    ↓
                  </button>
                  <button type="button" aria-label={`${preset.name} ×`} onClick={() => remove(index)}>
                    ×
                  </button>
                </div>
                <details>
                  <summary>
                    {preset.p.bpm} BPM · {meterText(preset.p)} · {texts.bar} {preset.p.end > 0 ? preset.p.end : "∞"}
                  </summary>
                  <div class="setlist-details">
                    <label class="number-field">
                      <span>{texts.count}</span>
                      <select
                        value={String(preset.p.count)}
                        onChange={(event) => {
                          // A refused change leaves the stored count, so the menu shows it again.
                          if (!change(index, { count: Number(event.currentTarget.value) })) event.currentTarget.value = String(preset.p.count);
                        }}
                      >
                        {countChoices(texts.off).map((choice) => (
                          <option key={choice.value} value={String(choice.value)}>
                            {choice.label}
                          </option>
                        ))}
                      </select>
                    </label>
                    <label class="number-field">
                      <span>{texts.bar} (0 = ∞)</span>
                      <NumberField
                        label={`${texts.bar} (0 = ∞)`}
                        value={preset.p.end}
                        min={0}
                        max={BAR_COUNT_LIMIT}
                        step={1}
                        onCommit={(end) => change(index, { end })}
                      />
                    </label>
                    <button type="button" onClick={() => stage(index)}>
                      {texts.stage} · {index + 1}
                    </button>
                  </div>
                </details>
              </li>
            ))}
          </ol>
          <button type="button" class="primary setlist-play" onClick={() => stage(0)}>
            {texts.playSet}
          </button>
        </>
      )}
    </div>
  );
}
