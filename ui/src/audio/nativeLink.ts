// One run on the native player: starts it, holds its feed packets until the run is accepted, keeps
// the player's clock, sends changes and stops it once.
import type { FeedPacket, NativeControl, NativeStarted, PlaybackHost } from "./feed";
import { nativeRate } from "./nativeHost";

export const audioFocusUnavailable = "audio focus unavailable";
export const audioOutputUnavailable = "audio output unavailable";

/** Seconds on the page's monotonic clock. */
const pageSeconds = () => performance.now() / 1000;

function isStarted(answer: unknown): answer is NativeStarted {
  return typeof answer === "object" && answer !== null;
}

export class NativeLink {
  readonly early: FeedPacket[] = [];
  live = false;
  closed = false;
  position = 0;
  stamp = 0;
  latency = 0;
  drivesMidi = false;
  denied = false;
  /** The host found no audio output for either host: the start must not go on to the web host. */
  noOutput = false;
  name = "";

  constructor(
    readonly host: PlaybackHost,
    readonly run: number,
    readonly onPacket: (packet: FeedPacket) => void,
    readonly onFault: () => void,
    private readonly clock: () => number = pageSeconds,
  ) {}

  /** True when the player plays the run; false when it cannot (or the link was closed meanwhile). */
  async start(values: readonly number[], seconds: number, midiSession?: number): Promise<boolean> {
    globalThis.veltanoPlayback = this.receive;
    const request = { action: "start", run: this.run, values, seconds } as const;
    const answer = await this.host
      .postMessage(midiSession === undefined ? request : { ...request, midiSession })
      .catch(() => false);
    if (this.closed) return false;
    if (isStarted(answer) && answer.denied) this.denied = true;
    if (isStarted(answer) && answer.noOutput) this.noOutput = true;
    if (this.denied || this.noOutput || !isStarted(answer) || answer.rate !== nativeRate || !Number.isFinite(answer.latency)) {
      this.close();
      return false;
    }
    this.drivesMidi = midiSession !== undefined && answer.midiSession === midiSession;
    this.name = `PortAudio · ${answer.api} · 48 kHz`;
    this.sync(0, answer.latency);
    return true;
  }

  readonly receive = (packet: FeedPacket): void => {
    if (packet.run !== this.run || this.closed) return;
    if (!this.live) {
      this.early.push(packet);
      return;
    }
    this.sync(packet.position, packet.latency);
    this.onPacket(packet);
  };

  activate(): void {
    this.live = true;
    for (const packet of this.early.splice(0)) this.receive(packet);
  }

  /** The player's stream time, extrapolated from the last packet. */
  now(): number {
    return this.position + (this.clock() - this.stamp);
  }

  change(control: NativeControl): void {
    const fault = () => {
      if (!this.closed) this.onFault();
    };
    this.host.postMessage({ ...control, run: this.run }).then((answer) => answer === true || fault(), fault);
  }

  close(): void {
    if (this.closed) return;
    this.closed = true;
    if (globalThis.veltanoPlayback === this.receive) globalThis.veltanoPlayback = undefined;
    this.host.postMessage({ action: "stop", run: this.run }).catch(() => undefined);
  }

  private sync(position: number, latency: number): void {
    this.position = position;
    this.latency = latency;
    this.stamp = this.clock();
  }
}
