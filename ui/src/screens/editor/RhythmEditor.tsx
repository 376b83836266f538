// The rhythm editor (the "editor" dialog and the card of the pro layout, titled "Studio"): grouping and denominator,
// beat unit, subdivision, swing, polyrhythm, every click track, and the click's export.
import { useState } from "preact/hooks";
import { addedTrack, denominators, divChoices, fitSteps, swingChange, unitChoices, type Track } from "../../model/pattern";
import { ChoiceField } from "../fields/choiceField";
import { useApp } from "../appContext";
import { Icon } from "../frame/icons";
import { IconButton } from "../frame/iconButton";
import { NumberField } from "../fields/numberField";
import { meterChange } from "../rhythm/meterChange";
import { playingStep } from "../rhythm/StepRow";
import { groupingText, parseGrouping } from "./groupingText";
import { POLY_OFF, polyChoices } from "./polyChoices";
import { ClickExport } from "./ClickExport";
import { OwnClickBlock, OwnClickImport } from "./OwnClickSection";
import { PatternFileSection } from "./PatternFileSection";
import { ScoreSection } from "./ScoreSection";
import { TempoRoute } from "./TempoRoute";
import { TrackBlock } from "./TrackBlock";
import "../dialogControls.css";
import "../rhythm/rhythm.css";

const MAX_TRACKS = 16;
const denominatorChoices = denominators.map((den) => ({ value: den, label: String(den) }));

export function RhythmEditor() {
  const app = useApp();
  const { t, pattern, screen } = app;
  const shownGrouping = groupingText(pattern.groups);
  // Typed text belongs to the grouping it was typed over: once the grouping changes in any way
  // (Done, undo, the rhythm dialog), the field shows the new grouping in that same render.
  const [draft, setDraft] = useState({ text: shownGrouping, over: shownGrouping });
  const text = draft.over === shownGrouping ? draft.text : shownGrouping;
  const [copied, setCopied] = useState<Track | null>(null);
  const [clickImports, setClickImports] = useState(0);
  const imports = { count: clickImports, imported: () => setClickImports((count) => count + 1) };
  const parsed = parseGrouping(text);
  const playing = playingStep(screen);
  const steps = pattern.tracks[0]?.steps.length ?? 0;

  const applyGrouping = (event: Event) => {
    event.preventDefault();
    if (parsed) app.patch(meterChange(pattern, parsed, pattern.den));
  };
  const changeTrack = (index: number, fields: Partial<Track>, record: boolean) =>
    app.patch({ tracks: pattern.tracks.map((track, k) => (k === index ? { ...track, ...fields } : track)) }, record);

  return (
    <div class="rhythm-panel rhythm-editor">
      <form class="grouping-row" onSubmit={applyGrouping}>
        <label class="field grouping-field">
          <span>{t.group}</span>
          <input type="text" inputMode="numeric" spellcheck={false} autocomplete="off" value={text} onInput={(event) => setDraft({ text: event.currentTarget.value, over: shownGrouping })} />
        </label>
        <span class="grouping-slash" aria-hidden="true">
          /
        </span>
        <ChoiceField
          label={t.meter}
          hiddenLabel
          name={`${t.meter} /`}
          value={pattern.den}
          choices={denominatorChoices}
          onChoose={(den) => void app.patch(meterChange(pattern, pattern.groups, den))}
        />
        <button type="submit" class="primary" disabled={parsed === null}>
          {t.done}
        </button>
        <IconButton icon="undo" label={t.undo} variant="quiet" disabled={!app.canUndo} onClick={() => app.undo()} />
      </form>

      <div class="field-grid">
        <ChoiceField label={t.unit} value={pattern.unit} choices={unitChoices} onChoose={(unit) => void app.patch({ unit })} />
        <ChoiceField label={t.div} value={pattern.div} choices={divChoices} onChoose={(div) => void app.patch({ div })} />
        <label class="field">
          <span>{t.swing} %</span>
          <NumberField class="number-input" label={`${t.swing} %`} value={pattern.swing} min={50} max={80} step={1} onCommit={(swing) => app.patch(swingChange(pattern, swing))} />
        </label>
        <ChoiceField
          label={t.poly}
          value={pattern.poly}
          choices={[{ value: POLY_OFF, label: t.off }, ...polyChoices.map((ratio) => ({ value: ratio, label: ratio }))]}
          onChoose={(poly) => void app.patch({ poly })}
        />
      </div>

      <p class="editor-tip">
        {t.tip}{" "}
        <span class="tip-key">› {t.strong}</span> <span class="tip-key">• {t.weakBeat}</span> <span class="tip-key">− {t.rest}</span>
      </p>

      <div class="track-list">
        {pattern.tracks.map((track, index) => (
          <TrackBlock
            key={index}
            t={t}
            index={index}
            track={track}
            ownClick={Boolean(pattern.sampleKey)}
            playing={playing}
            actions={{
              change: (fields, record) => changeTrack(index, fields, record),
              copy: () => setCopied(track),
              paste: copied
                ? () => changeTrack(index, { sound: copied.sound, gain: copied.gain, steps: fitSteps(copied.steps, steps) }, true)
                : undefined,
              remove: index > 0 ? () => app.patch({ tracks: pattern.tracks.filter((_, k) => k !== index) }) : undefined,
            }}
          />
        ))}
      </div>

      <div class="editor-actions">
        <button
          type="button"
          disabled={pattern.tracks.length >= MAX_TRACKS}
          onClick={() => app.patch({ tracks: [...pattern.tracks, addedTrack(pattern.tracks.length, steps)] })}
        >
          <Icon name="plus" /> {t.track} {pattern.tracks.length}/{MAX_TRACKS}
        </button>
        <button type="button" onClick={() => app.modal("photo")}>
          {t.photo}
        </button>
        <button type="button" class="primary" onClick={() => app.modal("preset")}>
          {t.save}
        </button>
      </div>

      <ScoreSection />
      <PatternFileSection>
        <OwnClickImport imports={imports} />
      </PatternFileSection>
      <OwnClickBlock imports={imports} />
      {pattern.map.length > 0 ? <TempoRoute t={t} pattern={pattern} /> : null}

      <ClickExport />
    </div>
  );
}
