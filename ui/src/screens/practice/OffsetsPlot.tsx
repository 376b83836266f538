// The last offsets of a run as bars from a middle axis: early notes above in the warm colour, late
// ones below in the ink colour, each as tall as its offset (clamped so none vanishes or overflows).
import { plottedOffsets } from "../../reports/reportEntry";

const shortest = 2;
const tallest = 50;

export function OffsetsPlot({ offsets }: { offsets: readonly number[] }) {
  return (
    <div class="offsets-plot" aria-hidden="true">
      {plottedOffsets({ offsets }).map((ms, i) => {
        const height = Math.min(tallest, Math.max(shortest, Math.abs(ms)));
        return (
          <span key={i} class="offset-slot" title={`${Math.round(ms)} ms`}>
            <span class={ms > 0 ? "offset-bar late" : "offset-bar early"} style={{ height: `${height / 2}%` }} />
          </span>
        );
      })}
    </div>
  );
}
