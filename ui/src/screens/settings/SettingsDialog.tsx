import { PRODUCT_NAME } from "../../model/metronomeDesigns";
import type { Choice } from "../../model/pattern";
import type { Settings } from "../../storage/settings";
import { TEXT_SIZES } from "../../storage/settings";
import type { TextKey, Texts } from "../../texts";
import { THEMES } from "../../model/themes";
import { LAYOUTS, type Layout } from "../metro/layouts";
import { ChoiceField } from "../fields/choiceField";
import { SwitchField } from "../fields/switchField";
import { BackupSection, type BackupActions } from "./BackupSection";
import { CalibrationSection, type CalibrationSectionProps } from "./CalibrationSection";
import { LanguageMenu } from "./LanguageMenu";
import { MidiSection, type MidiSectionProps } from "./MidiSection";
import { SupportControls, type SupportActions } from "./SupportControls";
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
  readonly support: SupportActions;
  readonly calibration: Omit<CalibrationSectionProps, "texts" | "headphones">;
  /** The MIDI section, where the page has MIDI ports at all. */
  readonly midi: Omit<MidiSectionProps, "texts"> | null;
  readonly files: BackupActions;
}

type MenuSetting = "theme" | "textSize";

// The settings chosen from a menu: the menu's label and choices.
const MENUS: { readonly [K in MenuSetting]: { readonly label: TextKey; readonly choices: readonly Choice<Settings[K]>[] } } = {
  theme: { label: "theme", choices: THEMES.map((theme) => ({ value: theme, label: theme })) },
  textSize: { label: "textSize", choices: TEXT_SIZES.map((size) => ({ value: size, label: `${size}%` })) },
};

function SettingMenu<K extends MenuSetting>({ name, dialog }: { name: K; dialog: SettingsDialogProps }) {
  const menu = MENUS[name];
  return (
    <ChoiceField<Settings[K]>
      class="settings-field"
      label={dialog.texts[menu.label]}
      value={dialog.settings[name]}
      choices={menu.choices}
      onChoose={(value) => dialog.setSettings({ [name]: value })}
    />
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

      <LanguageMenu label={texts.language} value={settings.lang} onChoose={(lang) => setSettings({ lang })} />

      <fieldset class="settings-layouts">
        <legend>{texts.metro}</legend>
        {LAYOUTS.map((layout) => (
          <button key={layout} type="button" onClick={() => props.setLayout(layout)}>
            {texts[layout]}
          </button>
        ))}
      </fieldset>

      <SettingMenu name="theme" dialog={props} />
      <SettingMenu name="textSize" dialog={props} />

      {/* A refused change leaves the record, so the switch is put back to what the record says. */}
      <SwitchField label={texts.headphones} checked={settings.headphones} onChange={(headphones) => setSettings({ headphones })} />
      <SwitchField label={texts.vibrate} checked={settings.vibrate} onChange={(vibrate) => setSettings({ vibrate })} />
      {props.outputPath !== null && <p class="settings-output">{props.outputPath}</p>}
      <CalibrationSection texts={texts} headphones={settings.headphones} {...props.calibration} />
      {props.midi && <MidiSection texts={texts} {...props.midi} />}

      <BackupSection texts={texts} actions={props.files} />

      <SupportControls texts={texts} actions={props.support} />
    </div>
  );
}
