// Training: the mode of the current pattern and the fields that mode uses, listening, and start.
import { modeFields, trainingModes, type TrainingMode } from "../../model/pattern";
import { useApp } from "../appContext";
import { ChoiceField } from "../fields/choiceField";
import { NumberField } from "../fields/numberField";

function Field(props: { label: string; value: number; min: number; max: number; step: number; onCommit: (value: number) => void; disabled: boolean }) {
  return (
    <label class="field">
      <span>{props.label}</span>
      <NumberField {...props} />
    </label>
  );
}

export function TrainingCard() {
  const app = useApp();
  const { t, pattern, settings } = app;
  const held = app.program || app.practice.routine || app.practice.assignment;
  const mode = pattern.mode;
  const set = (fields: Parameters<typeof app.patch>[0]) => void app.patch(fields);
  return (
    <section class="practice-card" aria-labelledby="training-title">
      <h3 id="training-title">{t.train}</h3>
      <div class="practice-fields">
        <ChoiceField<TrainingMode>
          label={t.train}
          value={mode}
          choices={trainingModes.map((info) => ({ value: info.mode, label: t[info.mode] }))}
          onChoose={(chosen) => app.patch(modeFields(chosen, settings.goal, pattern.bpm)) === "applied"}
        />
        <Field label="BPM" value={app.shownTempo} min={10} max={400} step={0.1} disabled={held} onCommit={(bpm) => void app.setTempo(bpm)} />
        {mode === "ramp" || mode === "adaptive" ? (
          <>
            <Field label={t.bar} value={pattern.every} min={1} max={60} step={1} disabled={held} onCommit={(every) => set({ every })} />
            <Field label={`${t.goal} BPM`} value={pattern.limit} min={10} max={400} step={1} disabled={held} onCommit={(limit) => set({ limit })} />
          </>
        ) : null}
        {mode === "ramp" ? <Field label="± BPM" value={pattern.ramp} min={-30} max={30} step={1} disabled={held} onCommit={(ramp) => set({ ramp })} /> : null}
        {mode === "gap" ? <Field label={t.gap} value={pattern.gap} min={2} max={32} step={1} disabled={held} onCommit={(gap) => set({ gap })} /> : null}
        {mode === "random" ? <Field label={t.random} value={pattern.random} min={0} max={99} step={1} disabled={held} onCommit={(random) => set({ random })} /> : null}
        <Field label={`${t.bar} (0 = ∞)`} value={pattern.end} min={0} max={9999} step={1} disabled={held} onCommit={(end) => set({ end })} />
      </div>
      <div class="practice-actions">
        <label class="practice-switch">
          <input type="checkbox" checked={app.listening.mic === 1} onChange={(event) => void app.listen(event.currentTarget.checked)} />
          <span>{t.mic}</span>
        </label>
        <button type="button" class="button" onClick={() => app.modal("motion")}>
          {t.motion}
        </button>
        <button type="button" class="button" disabled={app.screen.run || app.screen.starting} onClick={() => void app.start()}>
          {t.go}
        </button>
      </div>
    </section>
  );
}
