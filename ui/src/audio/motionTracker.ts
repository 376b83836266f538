// The motion view's tracker in core.wasm, on the interface thread. A frame's pixels are written
// straight into the module's room (`room`), so a camera frame that can copy itself there costs no
// copy of its own; `frame` takes pixels that already exist elsewhere.
import type { CoreExports } from "./engineExports";

/** A counted downstroke: its lane 0..7, the time of its last downward frame and the frame interval then (ms). */
export interface StrokeEvent {
  readonly lane: number;
  readonly at: number;
  readonly resolution: number;
}

export const motionLanes = 8;
/** Frames are handed over at most this many pixels on their longer side. */
export const motionLongestSide = 224;

export class MotionTracker {
  constructor(private readonly core: CoreExports) {}

  /** The module's room for a frame of this size, valid until the next call; null when refused. */
  room(width: number, height: number): Uint8Array | null {
    const at = this.core.motion_input(width, height);
    return at === 0 ? null : new Uint8Array(this.core.memory.buffer, at, width * height * 4);
  }

  /** Tracks the frame last written into the room, at `time` ms on the performance clock. */
  track(width: number, height: number, time: number): StrokeEvent | null {
    const lane = this.core.motion_frame(width, height, time);
    return lane < 0 ? null : { lane, at: this.core.motion_at(), resolution: this.core.motion_resolution() };
  }

  /** Copies RGBA pixels into the room and tracks them. */
  frame(rgba: Uint8Array | Uint8ClampedArray, width: number, height: number, time: number): StrokeEvent | null {
    const room = this.room(width, height);
    if (!room || rgba.length < room.length) return null;
    room.set(rgba.subarray(0, room.length));
    return this.track(width, height, time);
  }

  reset(): void {
    this.core.motion_reset();
  }
}
