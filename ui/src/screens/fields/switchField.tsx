// An on/off setting as the application shows it everywhere: its label, then the switch at the end
// of the line. The settings, the support controls and the calibration dialog all use it.
import "./switchField.css";

export interface SwitchFieldProps {
  readonly label: string;
  readonly checked: boolean;
  readonly disabled?: boolean;
  /** False refuses the change: the switch shows `checked` again. */
  readonly onChange: (on: boolean, box: HTMLInputElement) => boolean | void;
}

export function SwitchField({ label, checked, disabled, onChange }: SwitchFieldProps) {
  return (
    <label class="switch-field">
      <span>{label}</span>
      <input
        type="checkbox"
        role="switch"
        checked={checked}
        disabled={disabled}
        onChange={(event) => {
          const box = event.currentTarget;
          if (onChange(box.checked, box) === false) box.checked = checked;
        }}
      />
    </label>
  );
}
