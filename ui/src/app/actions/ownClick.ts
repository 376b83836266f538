// The user's own click in the editor: imported from a file, previewed, described and cleared.
import { decodeClick } from "../../audio/clickCore";
import { instantiateCore } from "../../audio/engineExports";
import { loadClick } from "../../files/ownClicks";
import { ownClickSound } from "../../model/pattern";
import { action } from "../action";
import type { ClickShape } from "../context";

const shapeBars = 72;
const clickRate = 48000;

/** The largest |x| of each of `bars` equal slices, scaled so the loudest is 1. */
export function clickBars(samples: Float32Array, bars: number): number[] {
  const peaks = Array.from({ length: bars }, (_, bar) => {
    const from = Math.floor((bar * samples.length) / bars);
    const to = Math.max(from + 1, Math.floor(((bar + 1) * samples.length) / bars));
    let peak = 0;
    for (let i = from; i < to && i < samples.length; i += 1) peak = Math.max(peak, Math.abs(samples[i] as number));
    return peak;
  });
  const top = Math.max(...peaks);
  return top > 0 ? peaks.map((peak) => peak / top) : peaks;
}

export const importClick = action({
  name: "importClick",
  does: "Reads a WAV, AIFF or AIFC file (or another sound the platform decodes) as the own click, keeps it once under its key and puts the first track on it.",
  perform: (app, file) =>
    app.act.guard(async () => {
      const key = await app.studio.sample(file);
      const { tracks } = app.state().patterns.pattern;
      app.act.patch({ sampleKey: key, tracks: tracks.map((track, index) => (index === 0 ? { ...track, sound: ownClickSound } : track)) });
    }),
});

export const clearClick = action({
  name: "clearClick",
  does: "Removes the own click from the pattern; tracks on it go back to the first built-in click.",
  perform: (app) => {
    const { tracks } = app.state().patterns.pattern;
    app.act.patch({ sampleKey: null, tracks: tracks.map((track) => (track.sound === ownClickSound ? { ...track, sound: 0 } : track)) });
  },
});

export const previewClick = action({
  name: "previewClick",
  does: "Plays the pattern's own click once, not while a run starts or plays.",
  perform: (app) =>
    app.act.guard(async () => {
      const key = app.state().patterns.pattern.sampleKey;
      if (key) await app.studio.previewClick(key);
    }),
});

export const clickShape = action({
  name: "clickShape",
  does: "The stored own click's length in ms and its waveform in 72 bars; null when it is missing or no longer checks out.",
  perform: async (app, key) => {
    try {
      const text = await loadClick(key);
      const samples = decodeClick(instantiateCore(await app.effects.engine()), text, clickRate);
      return { ms: (1000 * samples.length) / clickRate, bars: clickBars(samples, shapeBars) } satisfies ClickShape;
    } catch {
      return null;
    }
  },
});
