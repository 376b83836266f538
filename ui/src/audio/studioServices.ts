// The one seam where the practice side plugs into the audio controller: the MIDI clock output, the
// user's own clicks and the listening layer. The application plugs in none of them; without one,
// playback runs on the click alone.
import type { Beat } from "./studio";

/** The MIDI clock output, as far as playback drives it. */
export interface MidiOutput {
  /** The output's session number, or null when no output is open. */
  readonly session: number | null;
  send(status: number): void;
  clear(): void;
  beat(beat: Beat): void;
}

export interface StudioServices {
  readonly midi?: MidiOutput | null;
  /** The user's own click (8192 samples at 48 kHz) stored under a key. */
  readonly ownClick?: (key: string) => Promise<Float32Array | null>;
  /** Onset (kind 3), input level (kind 4) and pitch-ring messages, for the listening layer. */
  readonly input?: (message: ArrayLike<number>, nativeShift: number) => void;
}
