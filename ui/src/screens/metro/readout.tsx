import { maxTempo, minTempo, tempoMarking } from "../../model/pattern";
import { shownTempo, useApp } from "../frame/context";
import { Icon } from "../frame/icons";
import { NumberField } from "../fields/numberField";
import { setTempo, stepTempo } from "./tempoStep";

/** −1, the tempo as an editable number with "BPM" and its marking, +1. */
export function Readout() {
  const app = useApp();
  const tempo = shownTempo(app);
  return (
    <div class="readout">
      <button type="button" class="step-button" aria-label="−1 BPM" onClick={() => stepTempo(app, -1)}>
        <Icon name="minus" />
      </button>
      <div class="readout-figure">
        <NumberField class="tempo-field" value={tempo} min={minTempo} max={maxTempo} step={0.1} label="BPM" onCommit={(value) => setTempo(app, value)} />
        <div class="readout-caption">
          <span class="readout-unit">BPM</span>
          <span class="readout-marking">{tempoMarking(tempo)}</span>
        </div>
      </div>
      <button type="button" class="step-button" aria-label="+1 BPM" onClick={() => stepTempo(app, 1)}>
        <Icon name="plus" />
      </button>
    </div>
  );
}
