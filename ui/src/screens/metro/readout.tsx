import { maxTempo, minTempo, tempoMarking } from "../../model/pattern";
import { useApp } from "../appContext";
import { Icon } from "../frame/icons";
import { NumberField } from "../fields/numberField";

/** −1, the tempo as an editable number with "BPM" and its marking, +1. */
export function Readout() {
  const app = useApp();
  const tempo = app.shownTempo;
  return (
    <div class="readout">
      <button type="button" class="step-button" aria-label="−1 BPM" onClick={() => app.slower()}>
        <Icon name="minus" />
      </button>
      <div class="readout-figure">
        <NumberField class="tempo-field" value={tempo} min={minTempo} max={maxTempo} step={0.1} label="BPM" onCommit={(value) => app.setTempo(value)} />
        <div class="readout-caption">
          <span class="readout-unit">BPM</span>
          <span class="readout-marking">{tempoMarking(tempo)}</span>
        </div>
      </div>
      <button type="button" class="step-button" aria-label="+1 BPM" onClick={() => app.faster()}>
        <Icon name="plus" />
      </button>
    </div>
  );
}
