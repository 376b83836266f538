import { ownClickSound } from "./sounds";
import { rescaleMap } from "./tempoMap";
import type { Pattern, Track } from "./types";

/** The current pattern and its undo stack, newest entry last. */
export interface PatternState {
  readonly pattern: Pattern;
  readonly undo: readonly Pattern[];
}

export const undoDepth = 80;

/** What the application knows about itself when a change arrives. */
export interface PatchConditions {
  /**
   * Changes are frozen: a latency calibration, a guided routine or echo exercise, a backing track,
   * a setlist program, a practice assignment or ensemble pairing is in progress, or the stage or
   * full-screen view is shown with the tempo lock on.
   */
  readonly frozen: boolean;
  /** Playback is running or starting. */
  readonly playing: boolean;
  /** The native player carries the playback. */
  readonly native: boolean;
  /** Bar and step now playing; 0 and 0 when stopped. */
  readonly bar: number;
  readonly beat: number;
}

export const stoppedConditions: PatchConditions = { frozen: false, playing: false, native: false, bar: 0, beat: 0 };

export type EngineUpdate =
  | { readonly kind: "volume"; readonly volume: number; readonly mute: boolean }
  | { readonly kind: "live"; readonly pattern: Pattern };

export type PatchResult =
  /** Nothing changed, silently. */
  | { readonly status: "refused"; readonly state: PatternState }
  /** Nothing changed; the "Stop" text is shown as a notice. */
  | { readonly status: "stop"; readonly state: PatternState }
  /** The new pattern is current and must be stored under "pattern"; `engine` goes to the playing engine. */
  | { readonly status: "applied"; readonly state: PatternState; readonly engine: EngineUpdate | null };

// Fields the model does not know are carried along by the spread below.
export type PatternChange = Partial<Pattern>;

export function initialPatternState(pattern: Pattern): PatternState {
  return { pattern, undo: [] };
}

const has = (change: PatternChange, field: string): boolean => Object.hasOwn(change, field);
const usesOwnClick = (tracks: readonly Track[]): boolean => tracks.some((track) => track.sound === ownClickSound);

function volumeOnly(change: PatternChange): boolean {
  const fields = Object.keys(change);
  return fields.length > 0 && fields.every((field) => field === "volume" || field === "mute");
}

/** Lays a partial pattern over the current one. */
export function patch(
  state: PatternState,
  fields: PatternChange,
  conditions: PatchConditions,
  record = true,
): PatchResult {
  if (conditions.frozen) return { status: "refused", state };
  const current = state.pattern;

  // A tempo for a mapped pattern scales the whole map around the position now playing.
  const change: PatternChange =
    has(fields, "bpm") && !has(fields, "map") && current.map.length > 0
      ? { ...fields, ...rescaleMap(current, fields.bpm as number, conditions.bar, conditions.beat) }
      : fields;

  const merged: Record<string, unknown> = { ...current, ...change };
  // A whole pattern brings its own sample or none.
  if (has(change, "groups") && has(change, "tracks") && has(change, "bpm") && !has(change, "sampleKey")) {
    delete merged["sampleKey"];
  }
  if (has(change, "map")) {
    const map = change.map ?? [];
    if (map.length === 0) {
      merged["score"] = null;
      merged["accents"] = null;
    } else if (has(change, "groups")) {
      merged["score"] = change.score ?? null;
      merged["accents"] = change.accents ?? null;
    }
  }
  const next = merged as unknown as Pattern;

  if (conditions.playing) {
    const sampleChanged = (next.sampleKey ?? undefined) !== (current.sampleKey ?? undefined);
    if (sampleChanged || (conditions.native && usesOwnClick(next.tracks))) return { status: "stop", state };
  }

  const undo = record ? [...state.undo, current].slice(-undoDepth) : state.undo;
  const engine: EngineUpdate | null = !conditions.playing
    ? null
    : volumeOnly(change)
      ? { kind: "volume", volume: next.volume, mute: next.mute }
      : { kind: "live", pattern: next };
  return { status: "applied", state: { pattern: next, undo }, engine };
}

/** `patch` with only one track's fields merged. */
export function edit(
  state: PatternState,
  trackIndex: number,
  fields: Partial<Track>,
  conditions: PatchConditions,
  record = true,
): PatchResult {
  const tracks = state.pattern.tracks.map((track, index) => (index === trackIndex ? { ...track, ...fields } : track));
  return patch(state, { tracks }, conditions, record);
}

/** Restores the newest undo entry without recording; a refused undo keeps the entry for later. */
export function undo(state: PatternState, conditions: PatchConditions): PatchResult {
  const previous = state.undo[state.undo.length - 1];
  if (previous === undefined) return { status: "refused", state };
  const result = patch({ ...state, undo: state.undo.slice(0, -1) }, previous, conditions, false);
  return result.status === "applied" ? result : { ...result, state };
}
