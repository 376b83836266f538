// The step from the audio context's clock to the native player's, for the microphone's onsets.
// Each reading (the player's time extrapolated from its last packet, less the context's time, when a
// processor message arrives) jitters by several milliseconds with the packets' and the quanta's
// arrival, while the two clocks part only slowly: their devices keep slightly different paces. A
// line through the recent readings gives the step at its measured pace without the jitter.

/** Readings older than this (context seconds) leave the fit. */
const windowSeconds = 30;
const capacity = 256;
/** A reading this far off the line is a real step (a stalled or restarted clock): the fit starts again. */
const stepSeconds = 0.02;

export class ClockShift {
  private readonly times = new Float64Array(capacity);
  private readonly shifts = new Float64Array(capacity);
  private first = 0;
  private count = 0;
  private owner: unknown = null;

  /** A reading at context time `time` for the run of `owner`; returns the fitted step there. */
  read(owner: unknown, time: number, shift: number): number {
    if (owner !== this.owner || (this.count > 0 && Math.abs(shift - this.at(time)) > stepSeconds)) this.restart(owner);
    if (this.count === capacity) this.drop();
    const slot = (this.first + this.count) % capacity;
    this.times[slot] = time;
    this.shifts[slot] = shift;
    this.count += 1;
    while (this.count > 1 && time - (this.times[this.first] as number) > windowSeconds) this.drop();
    return this.at(time);
  }

  /** The fitted step at context time `time`: a line through the readings, their mean while they span under a second. */
  private at(time: number): number {
    const n = this.count;
    let meanTime = 0;
    let meanShift = 0;
    for (let k = 0; k < n; k += 1) {
      const slot = (this.first + k) % capacity;
      meanTime += this.times[slot] as number;
      meanShift += this.shifts[slot] as number;
    }
    meanTime /= n;
    meanShift /= n;
    let spread = 0;
    let together = 0;
    for (let k = 0; k < n; k += 1) {
      const slot = (this.first + k) % capacity;
      const dt = (this.times[slot] as number) - meanTime;
      spread += dt * dt;
      together += dt * ((this.shifts[slot] as number) - meanShift);
    }
    const span = (this.times[(this.first + n - 1) % capacity] as number) - (this.times[this.first] as number);
    if (span < 1 || spread === 0) return meanShift;
    return meanShift + (together / spread) * (time - meanTime);
  }

  private restart(owner: unknown): void {
    this.owner = owner;
    this.first = 0;
    this.count = 0;
  }

  private drop(): void {
    this.first = (this.first + 1) % capacity;
    this.count -= 1;
  }
}
