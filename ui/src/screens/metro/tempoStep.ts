import { roundTempo } from "../../model/pattern";
import type { AppContext } from "../frame/context";
import { shownTempo } from "../frame/context";

/** Steps the shown tempo; applied only when the rounded value differs (400 + 1 stays 400). */
export function stepTempo(app: AppContext, by: number): void {
  const tempo = shownTempo(app);
  const next = roundTempo(tempo + by);
  if (next !== tempo) app.patch({ bpm: next });
}

export function setTempo(app: AppContext, value: number): void {
  const next = roundTempo(value);
  if (next !== shownTempo(app)) app.patch({ bpm: next });
}
