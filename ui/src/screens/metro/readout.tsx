import { tempoMarking } from "../../model/pattern";
import { useApp } from "../appContext";
import { Icon } from "../frame/icons";
import { TempoField } from "./tempoField";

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
        <TempoField />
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
