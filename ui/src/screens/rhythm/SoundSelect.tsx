import { builtInSounds, ownClickSound, soundName } from "../../model/pattern";
import { ChoiceSelect } from "../fields/choiceField";
import type { Texts } from "../../texts";

const BUILT_IN = Array.from({ length: builtInSounds }, (_, sound) => ({ value: sound, label: soundName(sound) }));

/** The fifty clicks, and the own click while a sample is set. */
export function SoundSelect(props: { t: Texts; value: number; ownClick: boolean; label: string; onChange: (sound: number) => void }) {
  const sounds = props.ownClick ? [...BUILT_IN, { value: ownClickSound, label: props.t.myClick }] : BUILT_IN;
  return <ChoiceSelect name={props.label} value={props.value} choices={sounds} onChoose={props.onChange} />;
}
