// The reading itself, over the core module's photo reader; runs inside the reading worker.
import { isMusicTemplate } from "./templateFaces";
import type { MarkingInput, MarkingResult } from "./markingTypes";
import { binsHigh, binsWide } from "./markingTypes";

/** The photo reader's exports of core.wasm. */
export interface MarkingExports {
  readonly memory: WebAssembly.Memory;
  marking_room(width: number, height: number, templates: number): number;
  marking_templates(): number;
  marking_read(): number;
  marking_bpm(): number;
  marking_numerator(): number;
  marking_denominator(): number;
}

const bins = binsWide * binsHigh;
// Per template in the module: the bins, the aspect, the character code, 1 for a music digit.
const templateFloats = bins + 3;

export function readMarking(core: MarkingExports, { w, h, data, templates }: MarkingInput): MarkingResult {
  if (!Number.isInteger(w) || !Number.isInteger(h) || data.length !== 4 * w * h) return { error: true };
  const pixels = core.marking_room(w, h, templates.length);
  if (pixels === 0) return { error: true };
  new Uint8Array(core.memory.buffer, pixels, data.length).set(data);
  const packed = new Float32Array(core.memory.buffer, core.marking_templates(), templates.length * templateFloats);
  templates.forEach((template, index) => {
    const at = index * templateFloats;
    packed.set(template.bins, at);
    packed[at + bins] = template.aspect;
    packed[at + bins + 1] = template.char.charCodeAt(0);
    packed[at + bins + 2] = isMusicTemplate(template) ? 1 : 0;
  });
  if (core.marking_read() !== 1) return { error: true };
  const bpm = core.marking_bpm();
  const den = core.marking_denominator();
  return { bpm: bpm > 0 ? bpm : null, meter: den > 0 ? { n: core.marking_numerator(), den } : null };
}
