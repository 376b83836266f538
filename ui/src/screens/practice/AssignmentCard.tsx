// The practice assignment: a loaded file's title and target with its start and clear, or the fields
// of a new one from the current pattern, its export, and loading a file.
import { useState } from "preact/hooks";
import { assignmentBars, assignmentTitle, mostAssignmentBars } from "../../practice/assignment";
import { longestTitle } from "../../practice/guidedRecord";
import type { LoadedAssignment } from "../../app/coachState";
import { useApp } from "../appContext";
import { NumberField } from "../fields/numberField";

const accepted = ".veltano-task";

function LoadedTask({ loaded }: { loaded: LoadedAssignment }) {
  const app = useApp();
  const { t, pattern, screen } = app;
  const { task } = loaded;
  const busy = screen.run || screen.starting;
  return (
    <>
      <p class="library-title">{task.title}</p>
      <p class="practice-quiet">
        {t.goal} {task.bars} {t.bar} · {task.goal}%
      </p>
      <div class="practice-actions">
        <button type="button" class="button" disabled={busy} onClick={() => app.clearAssignment()}>
          {t.clear}
        </button>
        <button
          type="button"
          class="button primary"
          disabled={busy}
          onClick={() => void app.apply({ ...loaded.pattern, volume: pattern.volume, mute: pattern.mute }, task)}
        >
          {t.go}
        </button>
      </div>
    </>
  );
}

function NewTask() {
  const app = useApp();
  const { t, pattern, settings, screen } = app;
  const [entered, setEntered] = useState("");
  const [enteredBars, setBars] = useState<number | null>(null);
  const [goal, setGoal] = useState<number | null>(null);
  const title = assignmentTitle(pattern, entered);
  const bars = assignmentBars(pattern, enteredBars);
  const target = Math.min(100, goal ?? settings.accuracy);
  const busy = screen.run || screen.starting;
  const choose = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = "";
    if (file) void app.loadAssignment(file);
  };
  return (
    <>
      <input
        type="text"
        class="assignment-title"
        aria-label={t.taskName}
        placeholder={pattern.score?.title || t.taskName}
        maxLength={longestTitle}
        value={entered}
        onInput={(event) => setEntered((event.currentTarget as HTMLInputElement).value)}
      />
      <div class="practice-fields">
        <label class="field">
          <span>{t.bar}</span>
          <NumberField label={t.bar} value={bars} min={1} max={mostAssignmentBars(pattern)} step={1} onCommit={setBars} />
        </label>
        <label class="field">
          <span>{t.goal} %</span>
          <NumberField label={`${t.goal} %`} value={target} min={1} max={100} step={1} onCommit={setGoal} />
        </label>
      </div>
      <div class="practice-actions">
        <button type="button" class="button" disabled={title === "" || busy} onClick={() => void app.exportAssignment({ title, bars, goal: target })}>
          {t.sendTask}
        </button>
        <label class="file-button">
          <span>{t.load}</span>
          <input type="file" accept={accepted} onChange={choose} />
        </label>
      </div>
    </>
  );
}

export function AssignmentCard() {
  const app = useApp();
  const loaded = app.coach.assignment;
  return (
    <section class="practice-card assignment-card" aria-labelledby="assignment-heading">
      <h3 id="assignment-heading">{app.t.assignment}</h3>
      {loaded ? <LoadedTask loaded={loaded} /> : <NewTask />}
    </section>
  );
}
