// The dialogs and the other tabs come in a module of their own, fetched once on first need.
import { useEffect, useState } from "preact/hooks";

export type PanelsModule = typeof import("../panels");

let loaded: PanelsModule | null = null;
let loading: Promise<PanelsModule> | null = null;

function load(): Promise<PanelsModule> {
  loading ??= import("../panels").then(
    (module) => (loaded = module),
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

export type PanelsState = { readonly status: "loading" } | { readonly status: "failed"; retry(): void } | { readonly status: "ready"; readonly panels: PanelsModule };

export function usePanels(): PanelsState {
  const [state, setState] = useState<PanelsState>(() => (loaded ? { status: "ready", panels: loaded } : { status: "loading" }));
  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    if (state.status === "ready") return;
    let current = true;
    setState({ status: "loading" });
    load().then(
      (panels) => current && setState({ status: "ready", panels }),
      () => current && setState({ status: "failed", retry: () => setAttempt((n) => n + 1) }),
    );
    return () => {
      current = false;
    };
  }, [attempt]);
  return state;
}
