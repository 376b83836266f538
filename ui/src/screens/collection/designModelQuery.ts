// A page address may name a design model ("?model=aube"); the collection opens on it once.
import { MODELS } from "../../model/metronomeDesigns";

const PARAMETER = "model";

export function modelFromQuery(search: string): number | null {
  const value = new URLSearchParams(search).get(PARAMETER);
  const found = MODELS.find((model) => model.key === value);
  return found ? found.index : null;
}

/** Drops the query from the address without a reload or a new history entry. */
export function removeModelQuery(): void {
  const url = new URL(window.location.href);
  if (!url.searchParams.has(PARAMETER)) return;
  url.searchParams.delete(PARAMETER);
  window.history.replaceState(window.history.state, "", url);
}
