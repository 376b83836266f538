import type { DesignModelKey } from "../../model/metronomeDesigns";
import { AUBE, NOCTURNE, WALNUT } from "./finishes";
import { PyramidCase, type Finish } from "./pyramid";

export { DRAWING, ENGRAVING, OPENING, PIVOT, SCALE } from "./geometry";
export { Engraving } from "./engraving";
export { MetalDefs, metalFilter } from "./metal";
export { Pendulum, ROD_BOX } from "./pendulum";

const FINISHES: Readonly<Record<DesignModelKey, Finish>> = { walnut: WALNUT, nocturne: NOCTURNE, aube: AUBE };

// Colour of engraved letters on each case.
export const ENGRAVING_INK: Readonly<Record<DesignModelKey, string>> = { walnut: "#e9cf93", nocturne: "#dcc083", aube: "#7a5a36" };

// The case picture of a model, drawn in drawing units; place it inside an <svg viewBox="0 0 1024 1536">.
export function CasePicture({ model, metal }: { model: DesignModelKey; metal: number }) {
  return <PyramidCase finish={FINISHES[model]} metal={metal} />;
}
