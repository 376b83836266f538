// The big pad the player taps on, showing the live feedback of graded notes.
import { useApp } from "../appContext";
import { analysisText } from "../metro/analysis";

export function TapPad({ idle }: { idle: string }) {
  const app = useApp();
  const hit = app.practice.hit;
  return (
    <button
      type="button"
      class="practice-pad"
      onPointerDown={(event) => {
        event.preventDefault();
        app.gradeTap();
      }}
      onKeyDown={(event) => {
        if (event.key === " " || event.key === "Enter") {
          event.preventDefault();
          app.gradeTap();
        }
      }}
    >
      {hit ? analysisText(app.t, hit, null) : idle}
    </button>
  );
}
