import { maxTempo, minTempo } from "../../model/pattern";
import { useApp } from "../appContext";
import { NumberField } from "../fields/numberField";

/** The tempo as an editable number, the same in the readout and in the dial's face. */
export function TempoField() {
  const app = useApp();
  return <NumberField class="tempo-field" value={app.shownTempo} min={minTempo} max={maxTempo} step={0.1} label="BPM" onCommit={(value) => app.setTempo(value)} />;
}
