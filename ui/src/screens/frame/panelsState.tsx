import type { ComponentChildren } from "preact";
import { useApp } from "../appContext";
import { usePanels } from "./panelsLoader";
import type { PanelsModule } from "./panelsLoader";

/** Shows a progress bar until the panels module is in, the error text with "Load" when it failed. */
export function WithPanels({ children }: { children: (panels: PanelsModule) => ComponentChildren }) {
  const { t } = useApp();
  const state = usePanels();
  if (state.status === "ready") return <>{children(state.panels)}</>;
  if (state.status === "loading") return <div class="panels-progress" role="progressbar" aria-label={t.load} />;
  return (
    <div class="panels-failed" role="alert">
      <p>{t.error}</p>
      <button type="button" class="button" onClick={state.retry}>
        {t.load}
      </button>
    </div>
  );
}
