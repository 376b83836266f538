// The processor's reports to the interface: 7 values, kind, time, a, b, c, d, run, in one buffer
// that every report reuses, so posting one allocates nothing beyond the message itself.

/** Posts one message to the interface; the buffer is reused, so the receiver gets a copy. */
export type Post = (message: Float64Array | Float32Array) => void;

export class Reports {
  /** The run every report carries; 0 while nothing plays. */
  run = 0;
  private readonly message = new Float64Array(7);

  constructor(
    private readonly rate: number,
    readonly post: Post,
  ) {}

  // Times are whole frames until here, so they divide exactly like the native engine's.
  send(kind: number, frame: number, a: number, b: number, c: number, d: number): void {
    const message = this.message;
    message[0] = kind;
    message[1] = frame / this.rate;
    message[2] = a;
    message[3] = b;
    message[4] = c;
    message[5] = d;
    message[6] = this.run;
    this.post(message);
  }
}
