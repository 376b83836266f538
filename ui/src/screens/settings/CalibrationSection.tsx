// The settings' calibration section: the button with the measured delay (or "Start"), the hint
// for the headphones setting and the privacy note.
import type { Texts } from "../../texts";

export interface CalibrationSectionProps {
  readonly texts: Texts;
  /** The measured delay in seconds, null when nothing is measured. */
  readonly measured: number | null;
  readonly headphones: boolean;
  /** Playing, pairing or preparing a backing track. */
  readonly busy: boolean;
  readonly open: () => void;
}

export function CalibrationSection({ texts, measured, headphones, busy, open }: CalibrationSectionProps) {
  return (
    <section class="settings-calibration" aria-label={texts.cal}>
      <div class="settings-switch">
        <span>{texts.cal}</span>
        <button type="button" data-calibrate="" disabled={busy} onClick={open}>
          {measured === null ? texts.start : `${Math.round(measured * 1000)} ms`}
        </button>
      </div>
      <p class="settings-hint">{headphones ? texts.calPhones : texts.calHelp}</p>
      <p class="settings-hint">{texts.privacy}</p>
    </section>
  );
}
