// The rows of a pattern's steps, with the beat playing marked.
import type { Pattern } from "../../model/pattern";

export function RhythmGrid({ pattern, current, label }: { pattern: Pattern; current: number | null; label: string }) {
  return (
    <div class="rhythm-grid" role="img" aria-label={label}>
      {pattern.tracks.map((track, row) => (
        <div class="rhythm-row" key={row}>
          {track.steps.map((level, beat) => (
            <span key={beat} class={`rhythm-step level-${level}${beat === current ? " now" : ""}`} />
          ))}
        </div>
      ))}
    </div>
  );
}

/** Groups joined by "+", the denominator, a dotted unit, the subdivision, swing and polyrhythm. */
export function meterLine(pattern: Pattern): string {
  const parts = [`${pattern.groups.join("+")}/${pattern.den}`];
  if (pattern.unit === 1.5) parts.push("♩.");
  if (pattern.div > 1) parts.push(`×${pattern.div}`);
  if (pattern.swing !== 50) parts.push(`${pattern.swing}%`);
  if (pattern.poly !== "0:1") parts.push(pattern.poly);
  return parts.join(" · ");
}
