// Loading a score: the file becomes the pattern unless the user moved on while it was being read.
// Its text reaches the score store only when the pattern is kept, so a dropped load stores nothing.
import type { ImportedScore } from "../../score/importScore";
import { fetchSample, samplePieces } from "../../score/samplePieces";
import { putScore } from "../../storage/scores";
import { action } from "../action";
import type { AppRuntime } from "../runtime";
import { playing } from "../screenState";

// The reader and its XML parser load with the first score.
async function importScore(file: File): Promise<ImportedScore> {
  const reader = await import("../../score/importScore");
  return reader.importScore(file);
}

async function replaceWithScore(app: AppRuntime, load: () => Promise<ImportedScore>, thenStage: boolean): Promise<void> {
  const before = app.state();
  // Dropped when playback started, or the pattern changed, while the score was loading.
  const movedOn = () => {
    const now = app.state();
    return now.patterns.pattern !== before.patterns.pattern || (playing(now.screen) && !playing(before.screen));
  };
  await app.act.guard(async () => {
    const { pattern: loaded, text } = await load();
    if (movedOn()) return;
    if (loaded.score && text !== null) {
      await putScore(loaded.score.key, text);
      if (movedOn()) return;
    }
    const { volume, mute } = app.state().patterns.pattern;
    if (app.act.patch({ ...loaded, volume, mute }) !== "applied") return;
    app.dispatch({ type: "loadSong", song: "" });
    if (thenStage) app.act.stage();
  });
}

export const loadScore = action({
  name: "loadScore",
  does: "Reads a MusicXML or compressed MusicXML file into the pattern, keeping volume and mute.",
  perform: (app, file) => replaceWithScore(app, () => importScore(file), false),
});

export const loadSample = action({
  name: "loadSample",
  does: "Loads one of the sample pieces and shows it on the stage.",
  perform: (app, index) => {
    const piece = samplePieces[index];
    if (!piece) return Promise.resolve();
    return replaceWithScore(app, async () => importScore(await fetchSample(piece)), true);
  },
});

export const clearScore = action({
  name: "clearScore",
  does: "Drops the tempo map and its score: the pattern plays its own meter until stopped.",
  perform: (app) => void app.act.patch({ map: [], end: 0 }),
});
