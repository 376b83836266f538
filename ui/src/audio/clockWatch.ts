// Notices an audio clock that stopped while a run plays on the web host: when its output goes
// away, the web view's context keeps reporting "running" while its time stands still.
const checkEveryMs = 500;
/** As long as the native player waits before it reports a stopped clock. */
const stalledAfterMs = 2000;

export class ClockWatch {
  private timer: ReturnType<typeof setInterval> | null = null;
  private last = 0;
  private since = 0;

  constructor(
    private readonly audioTime: () => number,
    private readonly stalled: () => void,
    private readonly pageMs: () => number = () => performance.now(),
  ) {}

  start(): void {
    this.stop();
    this.last = this.audioTime();
    this.since = this.pageMs();
    this.timer = setInterval(() => this.check(), checkEveryMs);
  }

  stop(): void {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
  }

  private check(): void {
    const time = this.audioTime();
    const now = this.pageMs();
    if (time !== this.last) {
      this.last = time;
      this.since = now;
    } else if (now - this.since > stalledAfterMs) {
      this.stop();
      this.stalled();
    }
  }
}
