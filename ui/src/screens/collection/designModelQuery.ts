import { MODEL_QUERY_PARAMETER } from "../../model/designModelQuery";

/** Drops the design model from the address without a reload or a new history entry. */
export function removeModelQuery(): void {
  const url = new URL(window.location.href);
  if (!url.searchParams.has(MODEL_QUERY_PARAMETER)) return;
  url.searchParams.delete(MODEL_QUERY_PARAMETER);
  window.history.replaceState(window.history.state, "", url);
}
