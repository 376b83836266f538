// The page's MIDI access over the MIDI service: the ports, one connection at a time with its clock
// related to the page's, its input as a MIDI input object and its output as a clock output. The
// connection is shaped like a MIDI access object, so the listening room attaches to it directly.
import { MidiClockOutput } from "./midiClockOutput";
import type { MidiCall, MidiEvent, MidiPorts } from "./midiRequests";

/** What an input object hands to its handler: always three bytes, stamped on the page's clock. */
export interface MidiInputMessage {
  readonly data: ArrayLike<number> | null;
  readonly timeStamp: number;
}

export interface MidiInputObject {
  onmidimessage: ((message: MidiInputMessage) => void) | null;
}

export interface MidiConnection {
  readonly id: number;
  /** Milliseconds to add to a host time to get the page's time. */
  readonly origin: number;
  readonly source: number;
  readonly target: number;
  readonly input: MidiInputObject | null;
  readonly inputs: ReadonlyMap<number, MidiInputObject>;
  readonly outputs: ReadonlyMap<number, MidiClockOutput>;
  onclose: (() => void) | null;
}

const alignmentTries = 4;

interface Opening {
  id: number;
  cancelled: boolean;
}

const passed = (status: number) => status === 0xf8 || status === 0xfa || status === 0xfc || [9, 11, 12].includes(status >> 4);

export class MidiAdapter {
  private connection: MidiConnection | null = null;
  private opening: Opening | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(
    private readonly call: MidiCall,
    /** The page's clock in milliseconds. */
    private readonly now: () => number = () => performance.now(),
  ) {}

  async ports(): Promise<MidiPorts> {
    const ports = (await this.call({ action: "ports" }, null)) as MidiPorts;
    const open = this.connection;
    if (open && ports.active !== open.id) this.closed(open.id);
    return ports;
  }

  async open(source: number, target: number, onClose: (() => void) | null = null): Promise<MidiConnection> {
    if (this.connection || this.opening || (source === 0 && target === 0)) throw new Error("MIDI connection unavailable");
    const opening: Opening = { id: 0, cancelled: false };
    this.opening = opening;
    try {
      const id = await this.call({ action: "open", source, target }, (event) => this.event(event)).catch(() => null);
      if (typeof id !== "number" || !Number.isInteger(id) || id <= 0) throw new Error("Invalid MIDI connection");
      opening.id = id;
      try {
        const origin = await this.align(opening);
        const connection = this.build(id, origin, source, target, onClose);
        this.connection = connection;
        this.tell();
        return connection;
      } catch (error) {
        void this.call({ action: "close", id }, null).catch(() => undefined);
        throw error;
      }
    } finally {
      if (this.opening === opening) this.opening = null;
    }
  }

  close(): void {
    if (this.opening) this.opening.cancelled = true;
    const connection = this.connection;
    if (!connection) return;
    this.forget(connection);
    void this.call({ action: "close", id: connection.id }, null).catch(() => undefined);
  }

  get(): MidiConnection | null {
    return this.connection;
  }

  /** The listener hears every connection that appears or goes. */
  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** The service ended the session. */
  closed(id: number): void {
    if (this.opening?.id === id) this.opening.cancelled = true;
    if (this.connection?.id === id) this.forget(this.connection);
  }

  input(id: number, word: number, elapsed: number): void {
    const connection = this.connection;
    if (!connection?.input || connection.id !== id || !Number.isFinite(elapsed) || elapsed < 0 || !Number.isInteger(word)) return;
    const status = Math.floor(word / 65536) % 256;
    if (!passed(status)) return;
    const data = Uint8Array.of(status, Math.floor(word / 256) % 128, word % 128);
    connection.input.onmidimessage?.({ data, timeStamp: connection.origin + elapsed });
  }

  private event(event: MidiEvent): void {
    if (event.closed) this.closed(event.id);
    else this.input(event.id, event.word, event.elapsed);
  }

  // The host's clock against the page's: the reading with the shortest round trip counts.
  private async align(opening: Opening): Promise<number> {
    let best: { trip: number; origin: number } | null = null;
    for (let attempt = 0; attempt < alignmentTries && !opening.cancelled; attempt++) {
      const before = this.now();
      const reply = await this.call({ action: "time", id: opening.id }, null).catch(() => null);
      const after = this.now();
      if (typeof reply !== "number" || !Number.isFinite(reply) || reply < 0) throw new Error("MIDI clock unavailable");
      if (!best || after - before < best.trip) best = { trip: after - before, origin: (before + after) / 2 - reply };
    }
    if (opening.cancelled || !best) throw new Error("MIDI connection changed");
    return best.origin;
  }

  private build(id: number, origin: number, source: number, target: number, onclose: (() => void) | null): MidiConnection {
    const input: MidiInputObject | null = source ? { onmidimessage: null } : null;
    const link = {
      call: this.call,
      current: () => this.connection?.id === id,
      fail: () => {
        if (this.connection?.id === id) this.close();
      },
    };
    return {
      id,
      origin,
      source,
      target,
      input,
      inputs: new Map(input ? [[source, input]] : []),
      outputs: new Map(target ? [[target, new MidiClockOutput(id, origin, link)]] : []),
      onclose,
    };
  }

  private forget(connection: MidiConnection): void {
    this.connection = null;
    connection.onclose?.();
    this.tell();
  }

  private tell(): void {
    for (const listener of this.listeners) listener();
  }
}
