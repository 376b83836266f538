import { PRODUCT_NAME } from "../design";
import type { Settings } from "../../storage/settings";
import { TEXT_SIZES } from "../../storage/settings";
import { LANGUAGES, type Texts } from "../texts";
import { THEMES } from "../themes";
import { versionLine } from "./versionLine";
import "./settings.css";

/** Metronome layouts offered by the settings, in menu order. */
export const LAYOUTS = ["pendulum", "digital", "pro", "stage"] as const;
export type Layout = (typeof LAYOUTS)[number];

export interface SettingsDialogProps {
  readonly texts: Texts;
  readonly settings: Settings;
  /** Lays the change over the record and stores it; the record stays when storing fails. */
  readonly setSettings: (change: Partial<Settings>) => boolean;
  readonly openCollection: () => void;
  /** Sets the layout, shows the metronome tab and closes the dialog. */
  readonly setLayout: (layout: Layout) => void;
  /** The audio path while playing on a host that has a native player, else null. */
  readonly outputPath: string | null;
  readonly version: string | null;
  readonly build: string | null;
}

function Switch({ label, checked, onChange }: { label: string; checked: boolean; onChange: (on: boolean) => void }) {
  return (
    <label class="settings-switch">
      <span>{label}</span>
      <input type="checkbox" role="switch" checked={checked} onChange={(event) => onChange(event.currentTarget.checked)} />
    </label>
  );
}

export function SettingsDialog(props: SettingsDialogProps) {
  const { texts, settings, setSettings } = props;
  const engraving = settings.design?.text || PRODUCT_NAME;
  return (
    <div class="settings">
      <button type="button" class="settings-collection" onClick={props.openCollection}>
        {texts.boutique} · {engraving}
      </button>

      <label class="settings-field">
        <span>{texts.language}</span>
        <select value={settings.lang} onChange={(event) => setSettings({ lang: event.currentTarget.value as Settings["lang"] })}>
          {LANGUAGES.map((language) => (
            <option key={language.code} value={language.code}>
              {language.name}
            </option>
          ))}
        </select>
      </label>

      <fieldset class="settings-layouts">
        <legend>{texts.metro}</legend>
        {LAYOUTS.map((layout) => (
          <button key={layout} type="button" onClick={() => props.setLayout(layout)}>
            {texts[layout]}
          </button>
        ))}
      </fieldset>

      <label class="settings-field">
        <span>{texts.theme}</span>
        <select value={settings.theme} onChange={(event) => setSettings({ theme: event.currentTarget.value as Settings["theme"] })}>
          {THEMES.map((theme) => (
            <option key={theme} value={theme}>
              {theme}
            </option>
          ))}
        </select>
      </label>

      <label class="settings-field">
        <span>{texts.textSize}</span>
        <select
          value={String(settings.textSize)}
          onChange={(event) => setSettings({ textSize: Number(event.currentTarget.value) as Settings["textSize"] })}
        >
          {TEXT_SIZES.map((size) => (
            <option key={size} value={String(size)}>
              {size}%
            </option>
          ))}
        </select>
      </label>

      <Switch label={texts.headphones} checked={settings.headphones} onChange={(headphones) => setSettings({ headphones })} />
      <Switch label={texts.vibrate} checked={settings.vibrate} onChange={(vibrate) => setSettings({ vibrate })} />

      {props.outputPath !== null && <p class="settings-output">{props.outputPath}</p>}

      <p class="settings-version">{versionLine(props.version, props.build)}</p>
    </div>
  );
}
