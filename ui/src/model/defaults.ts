import type { Pattern, Track } from "./types";

const defaultTrack: Track = { steps: [2, 1, 1, 1], sound: 0, gain: 0.9 };

/** A fresh copy of the pattern a new installation starts from. */
export function defaultPattern(): Pattern {
  return {
    bpm: 120,
    den: 4,
    groups: [4],
    unit: 1,
    div: 1,
    swing: 50,
    count: 0,
    poly: "0:1",
    tracks: [{ ...defaultTrack, steps: [...defaultTrack.steps] }],
    gap: 0,
    random: 0,
    ramp: 0,
    every: 4,
    limit: 160,
    map: [],
    volume: 0.78,
    mute: false,
    mode: "normal",
    end: 0,
    score: null,
    accents: null,
  };
}

// Added tracks take hi-hat, snare and kick in turn so a new layer is audible against the main click.
const addedTrackSounds = [25, 30, 35] as const;

/** The track the editor adds at position `index` (1 for the second track). */
export function addedTrack(index: number, steps: number): Track {
  const turn = (((index - 1) % addedTrackSounds.length) + addedTrackSounds.length) % addedTrackSounds.length;
  return { steps: new Array<number>(steps).fill(0), sound: addedTrackSounds[turn] ?? 25, gain: 0.7 };
}
