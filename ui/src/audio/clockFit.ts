// One clock read against another: a running straight-line fit y = a + b·x over recent paired
// readings. Each reading pairs an exact time y (a stamp of the audio thread or of the player) with
// the time x at which it arrived, later by a delay that varies with the load; a single reading may
// be milliseconds off, and a thread that fills its buffers in a burst runs ahead for a moment. The
// fit's slope follows the two clocks' rates; its offset is the median of the readings about that
// slope, which neither such a burst nor a few late readings can move.

/** Readings kept: about half a minute at the native player's report rate. */
const keptReadings = 128;
/** Below this span of readings the slope is taken as 1: too short to tell two rates apart. */
const shortestSpan = 20;
/** Rates of two audio clocks differ by far less; a slope beyond this is a reset, not a rate. */
const largestSkew = 0.01;
const fewestReadings = 1;

export class ClockFit {
  private readonly xs: number[] = [];
  private readonly ys: number[] = [];
  private slope = 1;
  private offset = 0;

  /** A reading: `y` on the target clock at `x` on the source clock. */
  add(x: number, y: number): void {
    if (!Number.isFinite(x) || !Number.isFinite(y)) return;
    const last = this.xs.length - 1;
    // A clock that went back started over: older readings belong to another run.
    if (last >= 0 && (x < (this.xs[last] as number) || y < (this.ys[last] as number))) this.reset();
    else if (last >= 0 && x === this.xs[last]) return;
    this.xs.push(x);
    this.ys.push(y);
    if (this.xs.length > keptReadings) {
      this.xs.shift();
      this.ys.shift();
    }
    this.refit();
  }

  get ready(): boolean {
    return this.xs.length >= fewestReadings;
  }

  /** `x` on the target clock. */
  map(x: number): number {
    return this.offset + this.slope * x;
  }

  /** The source clock's time at which the target clock reads `y`. */
  unmap(y: number): number {
    return (y - this.offset) / this.slope;
  }

  get rate(): number {
    return this.slope;
  }

  reset(): void {
    this.xs.length = 0;
    this.ys.length = 0;
    this.slope = 1;
    this.offset = 0;
  }

  private refit(): void {
    const n = this.xs.length;
    const first = this.xs[0] as number;
    const span = (this.xs[n - 1] as number) - first;
    let slope = 1;
    if (span >= shortestSpan) {
      let mx = 0;
      let my = 0;
      for (let i = 0; i < n; i += 1) {
        mx += (this.xs[i] as number) - first;
        my += this.ys[i] as number;
      }
      mx /= n;
      my /= n;
      let sxy = 0;
      let sxx = 0;
      for (let i = 0; i < n; i += 1) {
        const dx = (this.xs[i] as number) - first - mx;
        sxy += dx * ((this.ys[i] as number) - my);
        sxx += dx * dx;
      }
      const fitted = sxx > 0 ? sxy / sxx : 1;
      if (Math.abs(fitted - 1) < largestSkew) slope = fitted;
    }
    const residues = this.xs.map((x, i) => (this.ys[i] as number) - slope * x).sort((a, b) => a - b);
    this.slope = slope;
    this.offset = residues[Math.floor(n / 2)] as number;
  }
}
