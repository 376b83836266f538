import { PRODUCT_NAME } from "../../model/metronomeDesigns";
import type { Settings } from "../../storage/settings";
import { TEXT_SIZES } from "../../storage/settings";
import { LANGUAGES, type Texts } from "../texts";
import { THEMES } from "../../model/themes";
import { LAYOUTS, type Layout } from "../metro/layouts";
import { ChoiceField } from "../fields/choiceField";
import { versionLine } from "./versionLine";
import "../dialogControls.css";
import "./settings.css";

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

// A refused change leaves the record, so the control is put back to what the record says.
function Switch({ label, checked, onChange }: { label: string; checked: boolean; onChange: (on: boolean) => boolean }) {
  return (
    <label class="settings-switch">
      <span>{label}</span>
      <input
        type="checkbox"
        role="switch"
        checked={checked}
        onChange={(event) => {
          if (!onChange(event.currentTarget.checked)) event.currentTarget.checked = checked;
        }}
      />
    </label>
  );
}

const languageOptions = LANGUAGES.map((language) => ({ value: language.code, label: language.name }));
const themeOptions = THEMES.map((theme) => ({ value: theme, label: theme }));
const sizeOptions = TEXT_SIZES.map((size) => ({ value: size, label: `${size}%` }));

export function SettingsDialog(props: SettingsDialogProps) {
  const { texts, settings, setSettings } = props;
  const engraving = settings.design?.text || PRODUCT_NAME;
  return (
    <div class="settings">
      <button type="button" class="settings-collection" onClick={props.openCollection}>
        {texts.boutique} · {engraving}
      </button>

      <ChoiceField
        class="settings-field"
        label={texts.language}
        value={settings.lang}
        choices={languageOptions}
        onChoose={(lang) => setSettings({ lang })}
      />

      <fieldset class="settings-layouts">
        <legend>{texts.metro}</legend>
        {LAYOUTS.map((layout) => (
          <button key={layout} type="button" onClick={() => props.setLayout(layout)}>
            {texts[layout]}
          </button>
        ))}
      </fieldset>

      <ChoiceField
        class="settings-field"
        label={texts.theme}
        value={settings.theme}
        choices={themeOptions}
        onChoose={(theme) => setSettings({ theme })}
      />
      <ChoiceField
        class="settings-field"
        label={texts.textSize}
        value={settings.textSize}
        choices={sizeOptions}
        onChoose={(textSize) => setSettings({ textSize })}
      />

      <Switch label={texts.headphones} checked={settings.headphones} onChange={(headphones) => setSettings({ headphones })} />
      <Switch label={texts.vibrate} checked={settings.vibrate} onChange={(vibrate) => setSettings({ vibrate })} />

      {props.outputPath !== null && <p class="settings-output">{props.outputPath}</p>}

      <p class="settings-version">{versionLine(props.version, props.build)}</p>
    </div>
  );
}
