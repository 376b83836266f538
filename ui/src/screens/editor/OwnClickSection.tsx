// The editor's own click: the "WAV / AIFF" import (in the editor's row of actions) and, once the
// pattern has one, its preview block with play, length, waveform, clear and the line that says
// whether it travels with files.
import { useEffect, useState } from "preact/hooks";
import type { ClickShape } from "../../app/context";
import { useApp } from "../appContext";
import "./ownClickSection.css";

const ACCEPTED = ".wav,.aif,.aiff,.aifc,audio/*";

type Shown = { readonly key: string; readonly shape: ClickShape | null };

/** How many imports the editor has made: the block asks the store again after each. */
export interface ClickImports {
  readonly count: number;
  readonly imported: () => void;
}

export function OwnClickImport(props: { imports: ClickImports }) {
  const app = useApp();
  const choose = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = "";
    if (file) void app.importClick(file).then(props.imports.imported);
  };
  return (
    <label class="file-button own-click-import">
      <span>WAV / AIFF</span>
      <input type="file" accept={ACCEPTED} disabled={app.screen.run || app.screen.starting} onChange={choose} />
    </label>
  );
}

export function OwnClickBlock(props: { imports: ClickImports }) {
  const app = useApp();
  const { t, pattern } = app;
  const key = pattern.sampleKey ?? null;
  // Importing a lost sound again brings back the same key.
  const imports = props.imports.count;
  const [shown, setShown] = useState<Shown | null>(null);
  useEffect(() => {
    if (!key) return;
    let current = true;
    void app.clickShape(key).then((shape) => {
      if (current) setShown({ key, shape });
    });
    return () => {
      current = false;
    };
  }, [key, imports]);
  const busy = app.screen.run || app.screen.starting;
  // The last answer for this key stays shown while the store is asked again.
  const shape = shown && shown.key === key ? shown.shape : undefined;
  if (!key) return null;
  return (
    <section class="own-click-block" aria-label={t.myClick}>
      <div class="own-click-head">
        <button type="button" disabled={busy || !shape} onClick={() => void app.previewClick()}>
          {t.play}
        </button>
        <strong>{t.myClick}</strong>
        {shape ? <span class="own-click-length">{Math.round(shape.ms)} ms</span> : null}
        <button type="button" onClick={() => app.clearClick()}>
          {t.clear}
        </button>
      </div>
      {shape ? (
        <svg class="own-click-wave" viewBox={`0 0 ${shape.bars.length * 4} 40`} preserveAspectRatio="none" aria-hidden="true">
          {shape.bars.map((bar, index) => {
            const height = Math.max(1, bar * 38);
            return <rect key={index} x={index * 4 + 0.5} y={20 - height / 2} width={3} height={height} rx={1} />;
          })}
        </svg>
      ) : null}
      {shape === undefined ? null : (
        <p class="own-click-status" role={shape ? undefined : "alert"}>
          {shape ? t.clipShare : t.clipLost}
        </p>
      )}
    </section>
  );
}
