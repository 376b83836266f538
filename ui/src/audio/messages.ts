// Messages between the interface and the audio-thread processor "veltano-clock".
import type { SongSections } from "../model/packet";

/** One song as the processor configures it: `packSong`'s sections, plus a setlist song's level. */
export interface SongConfig extends SongSections {
  /** Click level of a setlist song (0 when muted); a single song plays at 1 behind the gain node. */
  readonly level?: number;
  /** The user's own click (8192 samples) for slot 50, when the song uses it. */
  readonly clip?: Float32Array;
}

export interface BackingTrack {
  /** One (mono) or two channels at the context rate. */
  readonly channels: readonly Float32Array[];
  /** Length of one cycle in frames; may be fractional. */
  readonly frames: number;
  readonly repeat: boolean;
}

/** A start (`run` non-zero) or a live change (no `run`), or any of the other commands. */
export interface ClockMessage extends Partial<SongConfig> {
  readonly stop?: boolean;
  readonly jump?: number;
  readonly phase?: number;
  readonly run?: number;
  /** Start time in seconds on the audio context clock. */
  readonly start?: number;
  readonly paired?: boolean;
  readonly program?: readonly SongConfig[] | null;
  readonly backing?: BackingTrack | null;
  readonly samples?: Float32Array;
  readonly input?: number;
  readonly ticket?: number;
  readonly instrument?: string;
  readonly guitar?: unknown;
}

export interface ClockOptions {
  /** The engine module (core.wasm bytes). */
  readonly bytes: ArrayBuffer;
  /** Slots 0–49 of the click bank at the context rate. */
  readonly samples: Float32Array;
}
