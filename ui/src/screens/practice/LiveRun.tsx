// A run started from the Practice tab, as it plays: the tempo and bar, the live timing of each
// graded note on a pad to tap on, and stop. It stays at the top of the tab while the cards scroll.
import { analysisText } from "../metro/analysis";
import { useApp } from "../appContext";
import { TapPad } from "./TapPad";

export function LiveRun() {
  const app = useApp();
  const { t, screen, listening } = app;
  const beat = screen.run ? screen.beat : null;
  const bar = beat === null ? "" : beat.bar < 0 ? `${t.count} ${-beat.bar}` : `${t.bar} ${beat.bar + 1}`;
  // Listening, the pad waits with the heard tempo (or "Ready"); else it asks for taps.
  const idle = listening.mic === 1 ? analysisText(t, null, listening.estimate) : t.pad;
  return (
    <section class="practice-card practice-live" aria-label={t.live}>
      <p class="practice-live-figures">
        <strong>{`${app.shownTempo} BPM`}</strong>
        <span class="practice-quiet">{bar}</span>
      </p>
      <TapPad idle={idle} />
      <button type="button" class="button primary" onClick={() => app.stop()}>
        {t.stop}
      </button>
    </section>
  );
}
