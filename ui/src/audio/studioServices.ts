// The one seam where the practice side plugs into the audio controller: the MIDI clock output and
// the user's own clicks. Without them, playback runs on the built-in click alone.
import type { Pattern } from "../model/pattern";
import type { Beat } from "./beat";

/** The MIDI clock output, as far as playback drives it. */
export interface MidiOutput {
  /** The output's session number, or null when no output is open. */
  readonly session: number | null;
  send(status: number): void;
  clear(): void;
  /** A step of `playing`, whose map may change the tempo inside it. */
  beat(beat: Beat, playing: Pattern | null): void;
  /** The next song of a program begins: its pulses count from its own start. */
  song(): void;
}

export interface StudioServices {
  readonly midi?: MidiOutput | null;
  /** The user's own click stored under a key, as 8192 samples at `rate` (zero after the sound). */
  readonly ownClick?: (key: string, rate: number) => Promise<Float32Array | null>;
  /** Keeps an own click text in the store; its key. */
  readonly keepClick?: (text: string) => Promise<string>;
}
