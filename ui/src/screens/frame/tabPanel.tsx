import type { Tab } from "../../app/context";
import { useApp } from "../appContext";
import { WithPanels } from "./panelsState";

export function TabPanel({ tab }: { tab: Exclude<Tab, "metro"> }) {
  const { t } = useApp();
  return (
    <section class="tab-panel" aria-labelledby="tab-title">
      <h1 id="tab-title" class="tab-title">
        {t[tab]}
      </h1>
      <WithPanels>
        {({ tabPanels }) => {
          const Panel = tabPanels[tab];
          return Panel ? <Panel /> : null;
        }}
      </WithPanels>
    </section>
  );
}
