import { stores } from "../storage/stored";
import type { AppRuntime } from "./runtime";

/** Runs a storage write; a refused one warns on the console and shows the general error text. */
export function storeOrWarn(app: AppRuntime, write: () => void): boolean {
  if (stores(write)) return true;
  app.act.notice(app.t().error);
  return false;
}
