// The Practice tab: a guided run while one plays, else the coach, training, intervals, the
// assignment and the library.
import { useApp } from "../appContext";
import { AssignmentCard } from "./AssignmentCard";
import { BackingTrackCard } from "./BackingTrackCard";
import { CoachCard } from "./CoachCard";
import { ExerciseView } from "./ExerciseView";
import { IntervalsCard } from "./IntervalsCard";
import { LibraryCard } from "./LibraryCard";
import { LiveRun } from "./LiveRun";
import { practiceOffer } from "./practiceOffer";
import { RoutineView } from "./RoutineView";
import { TrainingCard } from "./TrainingCard";
import "../dialogControls.css";
import "./practice.css";

export function PracticeTab() {
  const app = useApp();
  const { coach, practice } = app;
  if (coach.routine) return <RoutineView routine={coach.routine} />;
  if (coach.exercise) return <ExerciseView exercise={coach.exercise} />;
  const offer = practiceOffer(practice.history, app.settings, app.pattern, new Date());
  return (
    <div class="practice">
      {app.screen.run || app.screen.starting ? <LiveRun /> : null}
      <CoachCard offer={offer} />
      <div class="practice-side">
        <TrainingCard />
        <IntervalsCard />
        <AssignmentCard />
        <LibraryCard />
        <BackingTrackCard />
      </div>
    </div>
  );
}
