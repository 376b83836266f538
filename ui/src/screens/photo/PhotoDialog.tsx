// The "photo" dialog: a picture from a file or the camera, read in a worker, confirmed and edited,
// then applied to the pattern.
import { useEffect, useRef, useState } from "preact/hooks";
import { loadEngine } from "../../audio/engineLoader";
import { glyphTemplates } from "../../lens/glyphTemplates";
import { startMarkingTask, type MarkingTask } from "../../lens/markingTask";
import type { Reading } from "../../lens/markingTypes";
import { filePixels, pictureTypes, picturePixels, type Pixels } from "../../lens/picture";
import { denominators } from "../../model/pattern";
import { useApp } from "../appContext";
import { ChoiceField } from "../fields/choiceField";
import { NumberField } from "../fields/numberField";
import { photoCamera } from "../../lens/camera";
import { CameraView } from "../camera/CameraView";
import { readingLine } from "./readingLine";
import "../dialogControls.css";
import "../rhythm/rhythm.css";
import "./photo.css";

const denominatorChoices = denominators.map((den) => ({ value: den, label: String(den) }));

interface Confirmed {
  readonly reading: Reading;
  readonly bpm: number;
  readonly n: number;
  readonly den: number;
  readonly meterOn: boolean;
}

type Phase = { readonly kind: "choose" } | { readonly kind: "camera" } | { readonly kind: "reading" } | { readonly kind: "failed" } | ({ readonly kind: "read" } & Confirmed);

export function PhotoDialog() {
  const app = useApp();
  const { t, pattern, screen } = app;
  // Running, or a start on its way: "Done" waits until playback stops.
  const busy = screen.run || screen.starting;
  const [phase, setPhase] = useState<Phase>({ kind: "choose" });
  const task = useRef<MarkingTask | null>(null);
  const open = useRef(true);

  // Closing the dialog stops a running reading.
  useEffect(
    () => () => {
      open.current = false;
      task.current?.stop();
    },
    [],
  );

  const fail = (word: string) => {
    console.error("photo", word);
    if (open.current) setPhase({ kind: "failed" });
  };

  const read = async (pixels: () => Pixels | Promise<Pixels>) => {
    setPhase({ kind: "reading" });
    try {
      const [pictured, templates, engine] = await Promise.all([pixels(), glyphTemplates(), loadEngine()]);
      if (!open.current) return;
      task.current = startMarkingTask(engine.module, { ...pictured, templates });
      const outcome = await task.current.outcome;
      if (!open.current) return;
      if ("failure" in outcome) return fail(outcome.failure);
      const { reading } = outcome;
      setPhase({
        kind: "read",
        reading,
        bpm: reading.bpm ?? pattern.bpm,
        n: reading.meter?.n ?? pattern.groups.reduce((a, b) => a + b, 0),
        den: reading.meter?.den ?? pattern.den,
        meterOn: reading.meter !== null,
      });
    } catch (error) {
      fail(error instanceof Error ? error.message : "photo");
    }
  };

  const chooseFile = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = "";
    if (file) void read(() => filePixels(file));
  };

  const edit = (fields: Partial<Confirmed>) => phase.kind === "read" && setPhase({ ...phase, ...fields });

  return (
    <div class="rhythm-panel photo-panel">
      <p class="photo-help">{t.photoHelp}</p>
      <div class="photo-sources">
        <label class="photo-file" data-quiet={phase.kind === "read" ? "" : undefined}>
          <span>{t.load}</span>
          <input type="file" accept={pictureTypes.join(",")} onChange={chooseFile} disabled={phase.kind === "reading"} />
        </label>
        <button type="button" aria-pressed={phase.kind === "camera"} disabled={phase.kind === "reading"} onClick={() => setPhase(phase.kind === "camera" ? { kind: "choose" } : { kind: "camera" })}>
          {t.camera}
        </button>
      </div>

      {phase.kind === "camera" ? (
        <CameraView
          wish={photoCamera}
          facing="environment"
          switchLabel={`${t.camera} ⇄`}
          onFail={fail}
          actions={(video) => (
            <button type="button" class="primary" disabled={!video} onClick={() => video && void read(() => picturePixels(video, video.videoWidth, video.videoHeight))}>
              {t.photo}
            </button>
          )}
        />
      ) : null}

      {phase.kind === "reading" ? <p class="photo-status" role="status" aria-busy="true">…</p> : null}
      {phase.kind === "failed" ? (
        <p class="photo-status" role="alert">
          {t.photoRetry}
        </p>
      ) : null}

      {phase.kind === "read" ? (
        // Not a form: Enter in a field only settles that field.
        <div class="photo-result">
          <output class="photo-reading">{readingLine(phase.reading)}</output>
          <label class="field">
            <span>BPM</span>
            <NumberField class="number-input" label="BPM" value={phase.bpm} min={10} max={400} step={0.1} onCommit={(bpm) => edit({ bpm })} />
          </label>
          <div class="photo-meter">
            <label class="field">
              <span>{t.meter}</span>
              <NumberField class="number-input" label={t.meter} value={phase.n} min={1} max={32} step={1} disabled={!phase.meterOn} onCommit={(n) => edit({ n })} />
            </label>
            <span aria-hidden="true">/</span>
            <ChoiceField label={`${t.meter} /`} hiddenLabel value={phase.den} choices={denominatorChoices} onChoose={(den) => void edit({ den })} />
            <button type="button" role="switch" aria-checked={phase.meterOn} aria-label={t.meter} onClick={() => edit({ meterOn: !phase.meterOn })}>
              {phase.meterOn ? t.on : t.off}
            </button>
          </div>
          {pattern.map.length > 0 && phase.meterOn ? (
            <p class="photo-warning" role="alert">
              {t.fileHelp}
            </p>
          ) : null}
          <button type="button" class="primary" disabled={busy} onClick={() => app.applyReading(phase.bpm, phase.meterOn ? { n: phase.n, den: phase.den } : null)}>
            {t.done}
          </button>
        </div>
      ) : null}
    </div>
  );
}
