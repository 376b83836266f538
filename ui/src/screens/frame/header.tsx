import { PRODUCT_NAME, modelAt } from "../design";
import type { Tab } from "../../app/context";
import { useApp } from "../appContext";
import { Icon } from "./icons";

const TABS: readonly Tab[] = ["metro", "practice", "tuner", "history"];

export function Header() {
  const app = useApp();
  const { t, screen } = app;
  const model = modelAt(app.settings.design?.model ?? 0);
  return (
    <header class="header">
      <div class="header-side">
        <button type="button" class="icon-button" title={t.set} aria-label={t.set} onClick={() => app.modal("preset")}>
          <Icon name="list" />
        </button>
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
          <button type="button" class="icon-button" title="Mini (M)" aria-label="Mini (M)" onClick={() => app.toggleMini()}>
            <Icon name="mini" />
          </button>
        ) : null}
        <button type="button" class="icon-button" title={t.settings} aria-label={t.settings} onClick={() => app.modal("settings")}>
          <Icon name="settings" />
        </button>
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
