import { useLayoutEffect, useState } from "preact/hooks";
import type { AppState } from "./appState";
import type { AppRuntime } from "./runtime";

/** The application's state, rendered again on every change. */
export function useAppState(app: AppRuntime): AppState {
  const [state, setState] = useState(app.state);
  useLayoutEffect(() => {
    // A change between the first render and this subscription is caught up here.
    setState(app.state());
    return app.subscribe(setState);
  }, []);
  return state;
}
