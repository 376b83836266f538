// The editor's score block: the MusicXML import, and either the loaded score's title with its
// stage and clear buttons or the three sample pieces.
import { samplePieces } from "../../score/samplePieces";
import { useApp } from "../appContext";
import "./scoreSection.css";

const ACCEPTED = ".musicxml,.xml,.mxl";

export function ScoreSection() {
  const app = useApp();
  const { t, pattern } = app;
  const choose = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const file = input.files?.[0];
    input.value = "";
    if (file) void app.loadScore(file);
  };
  return (
    <section class="score-section" aria-label={t.score}>
      <label class="file-button">
        <span>MusicXML · MXL</span>
        <input type="file" accept={ACCEPTED} onChange={choose} />
      </label>
      {pattern.map.length > 0 ? (
        <div class="score-loaded">
          <strong>{pattern.score?.title ?? "MusicXML"}</strong>
          <button type="button" onClick={() => app.stage()}>
            {t.stage}
          </button>
          <button type="button" onClick={() => app.clearScore()}>
            {t.clear}
          </button>
        </div>
      ) : (
        <ul class="sample-pieces">
          {samplePieces.map((piece, index) => (
            <li key={piece.file}>
              <button type="button" onClick={() => void app.loadSample(index)}>
                <strong>{piece.title}</strong>
                <span>{piece.caption}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
