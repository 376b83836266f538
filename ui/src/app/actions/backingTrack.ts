// The backing track on the Practice tab: a file decoded by the platform and analysed in a worker,
// and a section of it stretched to the chosen speed and played in step with the click.
import { stretchInWorker, analyseInWorker } from "../../audio/trackTask";
import { trackSection } from "../../audio/trackSection";
import { accentSteps, defaultPattern, validatePattern, type Pattern } from "../../model/pattern";
import { action } from "../action";
import type { BackingTrackState } from "../context";
import type { AppRuntime } from "../runtime";
import { openMicrophone } from "./listening";

const largestFile = 32_000_000;
const longestTrack = 360;
const startAhead = 0.08;

/** What the card starts with for a decoded and analysed file. */
export function loadedTrack(name: string, buffer: AudioBuffer, analysis: { peaks: readonly number[]; bpm: number | null; first: number; confidence: number }, bpm: number): BackingTrackState {
  return {
    name,
    buffer,
    hz: buffer.sampleRate,
    duration: buffer.duration,
    peaks: analysis.peaks,
    detected: analysis.bpm !== null,
    bpm: analysis.bpm ?? bpm,
    first: analysis.first,
    confidence: analysis.confidence,
    from: 0,
    bars: 4,
    meter: 4,
    loop: true,
    speed: 1,
    click: 0.68,
    level: 0.82,
  };
}

/** The pattern a backing track plays with: one bar of `meter` beats at `target`, on the current click sound. */
export function backingPattern(current: Pattern, meter: number, target: number, click: number): Pattern {
  const base = defaultPattern();
  const sound = current.tracks[0]?.sound ?? 0;
  return validatePattern({
    ...base,
    sampleKey: current.sampleKey ?? null,
    bpm: target,
    groups: [meter],
    tracks: [{ ...base.tracks[0], steps: accentSteps([meter]), sound }],
    volume: click,
  });
}

// A failure shows the general text; one the card gave up on (it went away) is silent.
async function quietly<T>(app: AppRuntime, signal: AbortSignal | undefined, work: () => Promise<T>): Promise<T | null> {
  try {
    return await work();
  } catch (error) {
    if (signal?.aborted) return null;
    await app.act.guard(() => Promise.reject(error));
    return null;
  }
}

export const loadTrack = action({
  name: "loadTrack",
  does: 'Decodes a backing track (at most 32,000,000 bytes, 6 minutes and 2 channels) and finds its tempo and first beat in a worker; null on a failure ("file", "duration", "track") or when given up.',
  perform: (app, file, signal) =>
    quietly(app, signal, async () => {
      if (file.size < 1 || file.size > largestFile) throw new Error("file");
      const buffer = await app.studio.decodeAudio(await file.arrayBuffer());
      if (buffer.length === 0 || buffer.duration > longestTrack || buffer.numberOfChannels > 2) throw new Error("duration");
      const module = await app.effects.engine();
      const analysis = await analyseInWorker(module, buffer.getChannelData(0).slice(), buffer.sampleRate, signal);
      if (signal?.aborted) throw new Error("track");
      return loadedTrack(file.name, buffer, analysis, app.state().patterns.pattern.bpm);
    }),
});

export const playTrack = action({
  name: "playTrack",
  does: "Cuts the track's section, stretches it to the target tempo in a worker and starts it with a one-bar click; the microphone goes off unless headphones are set. False when refused, too long or given up.",
  perform: async (app, track, signal) =>
    (await quietly(app, signal, async () => {
      const section = trackSection(track);
      if (section.tooLong || app.state().screen.run || app.state().screen.starting) return false;
      const from = Math.round(section.start * track.hz);
      const to = Math.min(track.buffer.length, Math.round(section.stop * track.hz));
      const channels = Array.from({ length: track.buffer.numberOfChannels }, (_, c) => track.buffer.getChannelData(c).slice(from, to));
      const module = await app.effects.engine();
      const stretched = await stretchInWorker(module, channels, track.hz, Math.round(section.frames), signal);
      if (signal?.aborted) return false;
      if (!app.state().settings.headphones && app.state().listening.mic !== 0) await openMicrophone(app, 0);
      const pattern = backingPattern(app.state().patterns.pattern, track.meter, section.target, track.click);
      const backing = { channels: stretched, frames: section.frames, repeat: section.repeat, level: track.level, click: track.click };
      return app.act.start(pattern, { backing, offset: startAhead });
    })) ?? false,
});

export const mixTrack = action({
  name: "mixTrack",
  does: "Moves the playing backing track's level and the click's (0–1 each).",
  perform: (app, level, click) => app.studio.mix(level, click),
});
