// A page address may name a design model ("?model=aube"); the collection opens on it once.
import { MODELS } from "./metronomeDesigns";

export const MODEL_QUERY_PARAMETER = "model";

export function modelFromQuery(search: string): number | null {
  const value = new URLSearchParams(search).get(MODEL_QUERY_PARAMETER);
  const found = MODELS.find((model) => model.key === value);
  return found ? found.index : null;
}
