// The pattern library: every catalogue kind to browse, an entry's rhythm and meter, the player's
// best and progress in its play-back exercises, and loading or playing it back.
import { useState } from "preact/hooks";
import { catalogue, catalogueKinds, catalogueSizes, entryTitle, type CatalogueKind } from "../../model/catalogue";
import { echoProgress } from "../../practice/echoPlan";
import { useApp } from "../appContext";
import { ChoiceField } from "../fields/choiceField";
import { NumberField } from "../fields/numberField";
import { IconButton } from "../frame/iconButton";
import type { TextKey } from "../../texts/keys";
import { meterLine, RhythmGrid } from "./RhythmGrid";

export function LibraryCard() {
  const app = useApp();
  const { t, settings, practice } = app;
  const [kind, setKind] = useState<CatalogueKind>("basic");
  const [index, setIndex] = useState(0);
  const size = catalogueSizes[kind];
  const entry = catalogue(kind, index);
  const title = entryTitle(kind, index, (key) => t[key as TextKey] ?? key);
  const progress = echoProgress(practice.history, kind, settings.instrument);
  const best = progress.best.get(index);
  const busy = app.screen.run || app.screen.starting;
  const go = (to: number) => setIndex(Math.min(size - 1, Math.max(0, to)));
  return (
    <section class="practice-card library-card" aria-labelledby="library-title">
      <h3 id="library-title">{t.library}</h3>
      <div class="practice-fields">
        <ChoiceField<CatalogueKind>
          label={t.library}
          hiddenLabel
          value={kind}
          choices={catalogueKinds.map((value) => ({ value, label: `${t[value as TextKey]}  ·  ${catalogueSizes[value]}` }))}
          onChoose={(chosen) => {
            setKind(chosen);
            setIndex(0);
          }}
        />
        <div class="library-steps">
          <IconButton icon="prev" label={t.previous} disabled={index === 0} onClick={() => go(index - 1)} />
          <NumberField label={t.page} class="library-number" value={index + 1} min={1} max={size} step={1} onCommit={(value) => go(value - 1)} />
          <IconButton icon="next" label={t.next} disabled={index === size - 1} onClick={() => go(index + 1)} />
        </div>
      </div>
      <p class="library-title">
        {title} <span class="practice-quiet">· {entry.bpm} BPM</span>
      </p>
      <RhythmGrid pattern={entry} current={null} label={meterLine(entry)} />
      <p class="practice-quiet">{meterLine(entry)}</p>
      {best !== undefined ? (
        <p class="practice-quiet">
          {t.score} · {progress.passes.has(index) ? "✓ " : ""}
          {best}%
        </p>
      ) : null}
      <div class="practice-actions">
        <span class="practice-quiet">
          {t.progress} · {settings.instrument}
        </span>
        <button type="button" class="chip" onClick={() => go(progress.next)}>
          {progress.passes.size} / {size}
        </button>
      </div>
      <p class="practice-quiet">{t.firstLine}</p>
      <div class="practice-actions">
        <button type="button" class="button" disabled={busy} onClick={() => void app.patch({ ...entry, volume: app.pattern.volume, mute: app.pattern.mute })}>
          {t.load}
        </button>
        <button type="button" class="button" disabled={busy} onClick={() => void app.echo(kind, index)}>
          {t.echo}
        </button>
      </div>
    </section>
  );
}
