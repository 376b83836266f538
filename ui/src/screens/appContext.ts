// The application context as the screens reach it.
import { createContext } from "preact";
import { useContext } from "preact/hooks";
import type { AppContext } from "../app/context";

export const AppContextValue = createContext<AppContext | null>(null);

export function useApp(): AppContext {
  const app = useContext(AppContextValue);
  if (!app) throw new Error("context");
  return app;
}
