// The tempo actually played, as the median of note intervals, in fixed memory: one counter per
// tenth of a bpm.
import { roundTempo } from "../model/pattern";

const shortest = 0.14;
const longest = 6.1;
const lowestIndex = 100;
const highestIndex = 4000;

export class TempoHistogram {
  private readonly counts = new Uint32Array(highestIndex + 1);
  intervals = 0;

  /** One interval between consecutive notes, in seconds; outside 0.14–6.1 s it is not counted. */
  add(interval: number): void {
    if (!(interval >= shortest && interval <= longest)) return;
    const index = Math.round(roundTempo(60 / interval) * 10);
    this.counts[index] = (this.counts[index] as number) + 1;
    this.intervals += 1;
  }

  /** The upper-half median tempo, or null when no interval counted. */
  median(): number | null {
    if (this.intervals === 0) return null;
    const half = Math.ceil(this.intervals / 2);
    let running = 0;
    for (let index = lowestIndex; index <= highestIndex; index += 1) {
      running += this.counts[index] as number;
      if (running >= half) return index / 10;
    }
    return null;
  }
}
