import type { FeedPacket, NativeRequest, PlaybackHost } from "../../src/audio/feed";
import type { ClockMessage } from "../../src/audio/messages";
import type { CoreExports } from "../../src/audio/engineExports";
import { detectPitch } from "../../src/audio/pitch";
import type { WebPlayback } from "../../src/audio/webHost";
import { newCore } from "./nodeCore";

interface Pending {
  readonly request: NativeRequest;
  resolve(answer: unknown): void;
  reject(error: unknown): void;
}

/** A native player whose answers the test gives one by one. */
export class ScriptedHost implements PlaybackHost {
  readonly requests: NativeRequest[] = [];
  private readonly pending: Pending[] = [];

  postMessage(request: NativeRequest): Promise<unknown> {
    this.requests.push(request);
    return new Promise((resolve, reject) => this.pending.push({ request, resolve, reject }));
  }

  /** Answers the oldest open request of `action`. */
  async answer(action: NativeRequest["action"], answer: unknown, failed = false): Promise<void> {
    const index = this.pending.findIndex((entry) => entry.request.action === action);
    const [entry] = this.pending.splice(index, 1);
    if (!entry) throw new Error(`no open ${action} request`);
    if (failed) entry.reject(answer);
    else entry.resolve(answer);
    await settle();
  }

  actions(): string[] {
    return this.requests.map((request) => `${request.action} ${request.run}`);
  }
}

export const granted = { rate: 48000, latency: 0, midiSession: null, api: "ALSA" };

/** The web host as far as the controller's choices show: what it was asked to play and post. */
export class RecordingWeb implements WebPlayback {
  readonly played: ClockMessage[] = [];
  readonly posted: ClockMessage[] = [];
  currentTime = 10;
  rate = 48000;
  preloaded = 0;
  preload(): void {
    this.preloaded += 1;
  }
  /** Delivers a message as the processor would post it. */
  deliver: (message: Float64Array | Float32Array) => void = () => undefined;
  /** Reports a processor error as the host would. */
  fault: () => void = () => undefined;
  async ready(onMessage: (message: Float64Array | Float32Array) => void, onFault: () => void): Promise<void> {
    this.deliver = onMessage;
    this.fault = onFault;
  }
  play(message: ClockMessage): void {
    this.played.push(message);
  }
  post(message: ClockMessage): void {
    this.posted.push(message);
  }
  volume(): void {}
  latency(): number {
    return 0.025;
  }
  /** Context time 0 was heard this long after performance time 0. */
  originMs = 1500;
  origin(): number {
    return this.originMs;
  }
  suspendWhenIdle(): void {}
  /** How often the controller let go of a context whose output went away. */
  abandoned = 0;
  abandon(): void {
    this.abandoned += 1;
  }
  /** The microphone streams fed into the processor, the last one connected now. */
  readonly inputs: (MediaStream | null)[] = [];
  connectInput(stream: MediaStream): void {
    this.inputs.push(stream);
  }
  disconnectInput(): void {
    this.inputs.push(null);
  }
  /** Reference tones asked for, each with the call that ends it. */
  readonly tones: { readonly frequency: number; readonly end: () => void }[] = [];
  tone(frequency: number, ended: () => void): void {
    this.tones.push({ frequency, end: ended });
  }
  /** Levels of the backing track's mix, [music, click], in order. */
  readonly mixes: (readonly [number, number])[] = [];
  mix(music: number, click: number): void {
    this.mixes.push([music, click]);
  }
  /** Sounds played beside the run, each with its gain and the call that ends it. */
  readonly sounds: { readonly clip: Float32Array; readonly gain: number; readonly end: () => void }[] = [];
  sound(clip: Float32Array, gain: number, ended: () => void): void {
    this.sounds.push({ clip, gain, end: ended });
  }
  /** Node has no media decoder: every file is refused as the platform refuses what it cannot read. */
  async decode(): Promise<AudioBuffer> {
    throw new Error("EncodingError");
  }
  async engineCore(): Promise<CoreExports> {
    this.core ??= newCore();
    return this.core;
  }
  /** Frames are read by the engine module at 48 kHz, as in a context at that rate. */
  private core: CoreExports | null = null;
  pitch(frame: Float32Array): number {
    this.core ??= newCore();
    return detectPitch(this.core, frame, 48000);
  }
}

export function packet(run: number, fields: Partial<FeedPacket> = {}): FeedPacket {
  return { run, position: 0, latency: 0.02, missing: 0, events: [], reason: null, callbacks: 1, peak: 0, xruns: 0, ...fields };
}

export const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
