// The quick rhythm dialog: accents of the main track, meter, subdivision, click sound, count-in
// and volume.
import { countChoices, divChoices, meterChoices, meterFromChoice } from "../../model/pattern";
import { ChoiceField } from "../fields/choiceField";
import { useApp } from "../appContext";
import { Icon } from "../frame/icons";
import { useGestureRecord } from "./gesture";
import { meterChange } from "./meterChange";
import { SoundSelect } from "./SoundSelect";
import { playingStep, StepRow } from "./StepRow";
import "../dialogControls.css";
import "./rhythm.css";

export function RhythmDialog() {
  const app = useApp();
  const { t, pattern, screen } = app;
  const main = pattern.tracks[0];
  const meters = meterChoices(pattern);
  const volumeGesture = useGestureRecord();
  const volume = Math.round(pattern.volume * 100);

  return (
    <div class="rhythm-panel rhythm-dialog">
      <StepRow t={t} steps={main?.steps ?? []} playing={playingStep(screen)} label={t.beatNumber} onChange={(steps) => app.edit(0, { steps })} />
      <div class="field-grid">
        <ChoiceField
          label={t.meter}
          value={meters[0] ?? ""}
          choices={meters.map((meter) => ({ value: meter, label: meter }))}
          onChoose={(meter) => {
            const { groups, den } = meterFromChoice(meter);
            app.patch(meterChange(pattern, groups, den));
          }}
        />
        <ChoiceField label={t.div} value={pattern.div} choices={divChoices} onChoose={(div) => void app.patch({ div })} />
        <label class="field">
          <span>{t.sound}</span>
          <SoundSelect t={t} label={t.sound} value={main?.sound ?? 0} ownClick={Boolean(pattern.sampleKey)} onChange={(sound) => app.edit(0, { sound })} />
        </label>
        <ChoiceField label={t.count} value={pattern.count} choices={countChoices(t.off)} onChoose={(count) => void app.patch({ count })} />
      </div>
      <div class="volume-row">
        <button type="button" class="mute-toggle" aria-pressed={pattern.mute} onClick={() => app.patch({ mute: !pattern.mute })}>
          <Icon name={pattern.mute ? "muted" : "sound"} />
          {t.silence}
        </button>
        <label class="slider-field">
          <span>{t.vol}</span>
          <input
            type="range"
            min={0}
            max={100}
            step={1}
            value={volume}
            aria-valuetext={`${volume} %`}
            onInput={(event) => app.patch({ volume: Number(event.currentTarget.value) / 100, mute: false }, volumeGesture.input())}
            onChange={volumeGesture.end}
          />
          <output>{pattern.mute ? "—" : volume}</output>
        </label>
      </div>
    </div>
  );
}
