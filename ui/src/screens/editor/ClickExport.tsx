// The editor's export of the pattern's click: a bar count and the WAV and MIDI files, under the guard.
import { useState } from "preact/hooks";
import type { ClickFormat } from "../../app/context";
import { defaultExportBars, maxExportBars } from "../../files/patternExport";
import { useApp } from "../appContext";
import { NumberField } from "../fields/numberField";

const formats: readonly [ClickFormat, string][] = [
  ["wav", "WAV"],
  ["midi", "MIDI"],
];

export function ClickExport() {
  const app = useApp();
  const { t } = app;
  const [bars, setBars] = useState(defaultExportBars);
  return (
    <section class="click-export" aria-label={t.export}>
      <label class="field">
        <span>{t.bar}</span>
        <NumberField class="number-input" label={`${t.export} · ${t.bar}`} value={bars} min={1} max={maxExportBars} step={1} onCommit={setBars} />
      </label>
      {formats.map(([format, label]) => (
        <button key={format} type="button" onClick={() => void app.guard(() => app.exportClick(format, bars))}>
          {label}
        </button>
      ))}
    </section>
  );
}
