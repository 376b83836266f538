// A play-back exercise as it plays: the item and its target, whose turn it is, the rhythm with the
// beat, and the answer pad.
import { entryTitle } from "../../model/catalogue";
import type { EchoPlan } from "../../practice/echoPlan";
import { useApp } from "../appContext";
import type { TextKey } from "../../texts/keys";
import { RhythmGrid } from "./RhythmGrid";
import { TapPad } from "./TapPad";

export function ExerciseView({ exercise }: { exercise: EchoPlan }) {
  const app = useApp();
  const { t, screen, studio } = app;
  const { kind, index, goal } = exercise.echo;
  const answering = studio.song === 1;
  const beat = screen.beat;
  const line = !answering && beat && beat.bar < 0 ? t.count : answering ? `${t.yourTurn} ${beat ? beat.bar + 1 : 1} / 2` : t.listen;
  return (
    <section class="practice-run" aria-labelledby="run-title">
      <h2 id="run-title">
        {entryTitle(kind, index, (key) => t[key as TextKey] ?? key)} · {index + 1}
      </h2>
      <p class="practice-quiet">
        {exercise.parts[0].bpm} BPM · {t.goal} {goal}%
      </p>
      <p class="practice-turn" aria-live="polite">
        {line}
      </p>
      <RhythmGrid pattern={exercise.parts[0]} current={beat?.beat ?? null} label={t.beatNumber} />
      <p class="practice-quiet">{t.firstLine}</p>
      <TapPad idle={t.pad} />
      <button type="button" class="button" onClick={() => app.stop()}>
        {t.stop}
      </button>
    </section>
  );
}
