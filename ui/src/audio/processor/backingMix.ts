// The backing track of the processor: plays its channels into output 1 from the start frame on,
// cycle after cycle when it repeats, and ends the run at its end when it does not.
import type { BackingTrack } from "../messages";

export class BackingMix {
  private track: BackingTrack | null = null;
  private frame = 0;
  private base = 0;
  private cycle = 1;
  private boundary = 0;

  begin(track: BackingTrack | null): void {
    this.track = track;
    this.frame = 0;
    this.base = 0;
    this.cycle = 1;
    this.boundary = track ? Math.round(track.frames) : 0;
  }

  drop(): void {
    this.track = null;
  }

  /**
   * Mixes one quantum into `music` from frame `start` on (audio thread); the frame at which a track
   * without repeat ended (the click is silenced from there), or -1 while it plays on.
   */
  mix(frame: number, click: Float32Array, music: readonly Float32Array[], start: number): number {
    const left = music[0];
    const right = music[1];
    if (!left) return -1;
    const track = this.track;
    if (!track || frame + left.length <= start) {
      left.fill(0);
      right?.fill(0);
      return -1;
    }
    const sourceLeft = track.channels[0] as Float32Array;
    const sourceRight = track.channels[1] ?? sourceLeft;
    const last = sourceLeft.length - 1;
    let i = Math.max(0, start - frame);
    left.fill(0, 0, i);
    right?.fill(0, 0, i);
    for (; i < left.length; i += 1) {
      if (this.frame >= this.boundary) {
        if (!track.repeat) {
          left.fill(0, i);
          right?.fill(0, i);
          click.fill(0, i);
          return frame + i;
        }
        // Every boundary from the start, so a fractional length never drifts.
        this.base = this.boundary;
        this.cycle += 1;
        this.boundary = Math.round(this.cycle * track.frames);
      }
      const at = Math.min(last, this.frame - this.base);
      left[i] = sourceLeft[at] ?? 0;
      if (right) right[i] = sourceRight[at] ?? 0;
      this.frame += 1;
    }
    return -1;
  }
}
