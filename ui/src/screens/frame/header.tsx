import { PRODUCT_NAME, designModelAt } from "../../model/metronomeDesigns";
import type { Tab } from "../../app/context";
import { useApp } from "../appContext";
import { Icon } from "./icons";
import { IconButton } from "./iconButton";

const TABS: readonly Tab[] = ["metro", "practice", "tuner", "history"];

export function Header() {
  const app = useApp();
  const { t, screen } = app;
  const model = designModelAt(app.settings.design?.model ?? 0);
  return (
    <header class="header">
      <div class="header-side">
        <IconButton icon="setlist" label={t.set} onClick={() => app.modal("preset")} />
        <button type="button" class="logo" title={t.boutique} onClick={() => app.modal("boutique")}>
          <span class="logo-name">{PRODUCT_NAME}</span>
          <span class="logo-model">{model.name}</span>
        </button>
      </div>
      <nav class="tabs" aria-label={t.metro}>
        {TABS.map((tab) => (
          <button
            type="button"
            key={tab}
            class="tab"
            aria-label={t[tab]}
            title={t[tab]}
            aria-current={screen.tab === tab ? "page" : undefined}
            onClick={() => app.setTab(tab)}
          >
            <Icon name={tab} size={18} />
            <span>{t[tab]}</span>
          </button>
        ))}
      </nav>
      <div class="header-side header-end">
        {app.desktop ? (
          <IconButton icon="mini" label="Mini (M)" onClick={() => app.toggleMini()} />
        ) : null}
        <IconButton icon="settings" label={t.settings} onClick={() => app.modal("settings")} />
      </div>
    </header>
  );
}

export function FloatingStop() {
  const app = useApp();
  return (
    <button type="button" class="floating-stop" onClick={() => app.stop()}>
      {`${app.shownTempo} BPM · ${app.t.stop}`}
    </button>
  );
}
