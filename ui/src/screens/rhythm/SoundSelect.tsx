import { builtInSounds, ownClickSound, soundName } from "../../model/pattern";
import type { Texts } from "../texts";

const BUILT_IN = Array.from({ length: builtInSounds }, (_, sound) => sound);

/** The fifty clicks, and the own click while a sample is set. */
export function SoundSelect(props: { t: Texts; value: number; ownClick: boolean; label: string; onChange: (sound: number) => void }) {
  const sounds = props.ownClick ? [...BUILT_IN, ownClickSound] : BUILT_IN;
  return (
    <select aria-label={props.label} value={props.value} onChange={(event) => props.onChange(Number(event.currentTarget.value))}>
      {sounds.map((sound) => (
        <option key={sound} value={sound}>
          {sound === ownClickSound ? props.t.myClick : soundName(sound)}
        </option>
      ))}
    </select>
  );
}
