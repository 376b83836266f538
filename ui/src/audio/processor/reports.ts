// The processor's reports to the interface: the engine's event values and the run, in one buffer
// that every report reuses, so posting one allocates nothing beyond the message itself.
import { eventField, eventValues } from "../engineEvents";

/** Posts one message to the interface; the buffer is reused, so the receiver gets a copy. */
export type Post = (message: Float64Array | Float32Array) => void;

export class Reports {
  /** The run every report carries; 0 while nothing plays. */
  run = 0;
  private readonly message = new Float64Array(eventValues + 1);

  constructor(
    private readonly rate: number,
    readonly post: Post,
  ) {}

  // Times are whole frames until here, so they divide exactly like the native engine's.
  send(kind: number, frame: number, a: number, b: number, c: number, d: number): void {
    const message = this.message;
    message[eventField.kind] = kind;
    message[eventField.time] = frame / this.rate;
    message[eventField.bar] = a;
    message[eventField.beat] = b;
    message[eventField.span] = c;
    message[eventField.bpm] = d;
    message[eventValues] = this.run;
    this.post(message);
  }
}
