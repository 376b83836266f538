// The achievements, folded: five tracks of twenty levels, the earned ones ticked.
import type { AchievementTrack, TrackName } from "../../history/achievements";
import type { Texts } from "../../texts";
import { useApp } from "../appContext";

const trackLabel = (t: Texts): Readonly<Record<TrackName, string>> => ({
  time: `${t.time} · ${t.minutes}`,
  sessions: t.practice,
  combo: t.combo,
  accuracy: `${t.score} ≥ 90% · BPM`,
  days: t.days,
});

export function AchievementsSection({ tracks }: { tracks: readonly AchievementTrack[] }) {
  const { t } = useApp();
  const labels = trackLabel(t);
  const earned = tracks.reduce((sum, track) => sum + track.earned, 0);
  return (
    <details class="practice-card history-achievements">
      <summary>
        {t.achievements} · {earned} / 100
      </summary>
      {tracks.map((track) => (
        <section key={track.name} class="history-track-levels" aria-label={labels[track.name]}>
          <h3>
            {labels[track.name]} <span class="practice-quiet">{track.earned}/20</span>
          </h3>
          <ul>
            {track.levels.map((level, k) => (
              <li key={level} class={k < track.earned ? "earned" : undefined}>
                {k < track.earned ? `✓ ${level}` : level}
              </li>
            ))}
          </ul>
        </section>
      ))}
    </details>
  );
}
