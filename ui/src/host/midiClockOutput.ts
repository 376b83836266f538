// A MIDI connection's output as the page drives it: clock pulses gathered into batches that go
// out right after the current task, start and stop at once, and every request of the connection
// chained so the service takes them in order.
import { clockByte, startByte, stopByte, type MidiCall } from "./midiRequests";

const batchLimit = 256;

export interface MidiLinkOfOutput {
  readonly call: MidiCall;
  /** The output's connection is still the adapter's current one. */
  current(): boolean;
  /** Closes the connection after a refused or failed request. */
  fail(): void;
}

export class MidiClockOutput {
  private pending: number[] = [];
  private chain: Promise<void> = Promise.resolve();

  constructor(
    /** The session id of the connection. */
    readonly session: number,
    /** Milliseconds to add to a host time to get the page's time. */
    private readonly origin: number,
    private readonly link: MidiLinkOfOutput,
  ) {}

  /** [248] with a time on the page's clock adds a pulse; [250] and [252] go at once. */
  send(data: readonly number[], time?: number): void {
    const byte = data[0];
    if (byte === clockByte) {
      if (time === undefined || !Number.isFinite(time)) return;
      if (this.pending.length === 0) queueMicrotask(() => this.flush());
      this.pending.push(Math.max(0, time - this.origin));
    } else if (byte === startByte || byte === stopByte) {
      this.request(byte, []);
    }
  }

  /** Drops the pulses not yet sent, here and on the host. */
  clear(): void {
    this.pending = [];
    this.request(0, []);
  }

  private flush(): void {
    const times = this.pending;
    this.pending = [];
    for (let at = 0; at < times.length; at += batchLimit) this.request(clockByte, times.slice(at, at + batchLimit));
  }

  private request(byte: number, times: readonly number[]): void {
    this.chain = this.chain.then(async () => {
      if (!this.link.current()) return;
      const answer = await this.link.call({ action: "send", id: this.session, byte, times }, null).catch(() => false);
      if (answer !== true && this.link.current()) this.link.fail();
    });
  }
}
