// The tuner tab: the target note, its deviation on a needle between −50 and +50 cents and the
// frequency heard; below them the tuning and its strings, the A4 reference, the reference tone and
// the microphone's "Listen" / "Stop".
import { A4_HIGHEST, A4_LOWEST } from "../../model/referencePitch";
import { TUNINGS, centsText, chosenNote, frequencyText, noteName, tunerReading, tuningStrings } from "../../practice/tuner";
import { useApp } from "../appContext";
import { NumberField } from "../fields/numberField";
import "./tuner.css";

const pitchMode = 2;

// No language table has a text for the automatic choice; the product shows "Auto" in every language.
const autoLabel = "Auto";

export function TunerTab() {
  const app = useApp();
  const { t, tuner, listening, settings } = app;
  const reading = tunerReading(listening.pitch, settings.a4, chosenNote(tuner.tuning, tuner.string));
  const listeningForPitch = listening.mic === pitchMode;
  const tune = reading.note === null ? "none" : reading.inTune ? "in" : "off";
  return (
    <div class="tuner" data-tune={tune}>
      <div class="tuner-display">
        <p class="tuner-note">{reading.note === null ? "—" : noteName(reading.note)}</p>
        <p class="tuner-cents">{centsText(reading.cents)}</p>
        <div
          class="tuner-scale"
          role="meter"
          aria-label={t.tuner}
          aria-valuemin={-50}
          aria-valuemax={50}
          aria-valuenow={reading.needle - 50}
          aria-valuetext={centsText(reading.cents)}
        >
          <span class="tuner-needle" style={{ left: `${reading.needle}%` }} />
          <span class="tuner-mark low">♭ −50</span>
          <span class="tuner-mark high">+50 ♯</span>
        </div>
        <p class="tuner-frequency">{frequencyText(listening.pitch)}</p>
      </div>
      <label class="tuner-tuning">
        <span>{t.instrument}</span>
        <select value={tuner.tuning} onChange={(event) => app.setTuning(Number(event.currentTarget.value))}>
          {TUNINGS.map((tuning, index) => (
            <option key={tuning.name} value={index}>
              {tuning.name}
            </option>
          ))}
        </select>
      </label>
      <div class="tuner-strings" role="group" aria-label={TUNINGS[tuner.tuning]?.name}>
        {[autoLabel, ...tuningStrings(tuner.tuning).map(noteName)].map((label, string) => (
          <button key={string} type="button" class="chip" aria-pressed={tuner.string === string} onClick={() => app.setString(string)}>
            {label}
          </button>
        ))}
      </div>
      <label class="tuner-a4">
        <span>A4</span>
        <NumberField value={settings.a4} min={A4_LOWEST} max={A4_HIGHEST} step={0.1} label="A4" onCommit={(a4) => app.setSettings({ a4 })} />
        <span>Hz</span>
      </label>
      <div class="tuner-actions">
        <button type="button" class="button" data-reference="" onClick={() => void app.referenceTone()}>
          {t.reference}
        </button>
        <button type="button" class="button tuner-listen" aria-pressed={listeningForPitch} onClick={() => void app.tune(!listeningForPitch)}>
          {listeningForPitch ? t.stop : t.listen}
        </button>
      </div>
      <p class="tuner-privacy">{t.privacy}</p>
    </div>
  );
}
