import type { AppRuntime } from "./runtime";

/**
 * The user's side of a storage write: a refused one (its error already on the console) shows the
 * general error text. Returns whether it was stored.
 */
export function warnUnlessStored(app: AppRuntime, stored: boolean): boolean {
  if (!stored) app.act.notice(app.t().error);
  return stored;
}
