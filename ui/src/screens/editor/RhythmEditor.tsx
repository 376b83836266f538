// The rhythm editor (the "editor" dialog and the studio layout's card): grouping and denominator,
// beat unit, subdivision, swing, polyrhythm, and every click track.
import { useState } from "preact/hooks";
import { addedTrack, denominators, divChoices, fitSteps, swingChange, unitChoices, type Track } from "../../model/pattern";
import { useApp } from "../appContext";
import { Icon } from "../frame/icons";
import { NumberField } from "../fields/numberField";
import { meterChange } from "../rhythm/meterChange";
import { NumberChoice } from "../rhythm/NumberChoice";
import { playingStep } from "../rhythm/StepRow";
import { groupingText, parseGrouping } from "./groupingText";
import { POLY_OFF, polyChoices } from "./polyChoices";
import { TempoRoute } from "./TempoRoute";
import { TrackBlock } from "./TrackBlock";
import "../dialogControls.css";
import "../rhythm/rhythm.css";

const MAX_TRACKS = 16;

export function RhythmEditor() {
  const app = useApp();
  const { t, pattern, screen } = app;
  const shownGrouping = groupingText(pattern.groups);
  // Typed text belongs to the grouping it was typed over: once the grouping changes in any way
  // (Done, undo, the rhythm dialog), the field shows the new grouping in that same render.
  const [draft, setDraft] = useState({ text: shownGrouping, over: shownGrouping });
  const text = draft.over === shownGrouping ? draft.text : shownGrouping;
  const [copied, setCopied] = useState<Track | null>(null);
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
        <label class="field">
          <span class="visually-hidden">{t.meter}</span>
          <select aria-label={`${t.meter} /`} value={pattern.den} onChange={(event) => app.patch(meterChange(pattern, pattern.groups, Number(event.currentTarget.value)))}>
            {denominators.map((den) => (
              <option key={den} value={den}>
                {den}
              </option>
            ))}
          </select>
        </label>
        <button type="submit" class="primary" disabled={parsed === null}>
          {t.done}
        </button>
        <button type="button" class="icon-button quiet" aria-label={t.undo} title={t.undo} disabled={!app.canUndo} onClick={() => app.undo()}>
          <Icon name="undo" />
        </button>
      </form>

      <div class="field-grid">
        <NumberChoice label={t.unit} value={pattern.unit} choices={unitChoices} onChoose={(unit) => app.patch({ unit })} />
        <NumberChoice label={t.div} value={pattern.div} choices={divChoices} onChoose={(div) => app.patch({ div })} />
        <label class="field">
          <span>{t.swing} %</span>
          <NumberField class="number-input" label={`${t.swing} %`} value={pattern.swing} min={50} max={80} step={1} onCommit={(swing) => app.patch(swingChange(pattern, swing))} />
        </label>
        <label class="field">
          <span>{t.poly}</span>
          <select value={pattern.poly} onChange={(event) => app.patch({ poly: event.currentTarget.value })}>
            <option value={POLY_OFF}>{t.off}</option>
            {polyChoices.map((ratio) => (
              <option key={ratio} value={ratio}>
                {ratio}
              </option>
            ))}
          </select>
        </label>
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
        <button type="button" class="primary" onClick={() => app.modal("preset")}>
          {t.save}
        </button>
      </div>

      {pattern.map.length > 0 ? <TempoRoute t={t} pattern={pattern} /> : null}
    </div>
  );
}
