// What the desktop shell's native player sends and answers.

/** [kind, time s, bar, step, step length s, tempo bpm]. */
export type FeedEvent = readonly number[];

/** One report of the native player over the feed channel. */
export interface FeedPacket {
  readonly run: number;
  readonly position: number;
  readonly latency: number;
  readonly missing: number;
  readonly events: readonly FeedEvent[];
  readonly reason: 1 | null;
  readonly callbacks: number;
  readonly peak: number;
  readonly xruns: number;
}

export type NativeRequest =
  | {
      readonly action: "start";
      readonly run: number;
      readonly values: readonly number[];
      readonly seconds: number;
      readonly midiSession?: number;
    }
  | { readonly action: "change"; readonly run: number; readonly values: readonly number[] }
  | { readonly action: "jump"; readonly run: number; readonly index: number }
  | { readonly action: "volume"; readonly run: number; readonly level: number }
  | { readonly action: "stop"; readonly run: number };

/** A control request without its run number, as the link sends it. */
export type NativeControl =
  | { readonly action: "change"; readonly values: readonly number[] }
  | { readonly action: "jump"; readonly index: number }
  | { readonly action: "volume"; readonly level: number };

/** The answer to a granted start. */
export interface NativeStarted {
  readonly rate: number;
  readonly latency: number;
  readonly midiSession?: number | null;
  readonly api: string;
  readonly denied?: boolean;
  /** The machine has no audio output that either host could play on. */
  readonly noOutput?: boolean;
}

/** The native player as the link sees it: every request answered once, in order. */
export interface PlaybackHost {
  postMessage(request: NativeRequest): Promise<unknown>;
}

declare global {
  // The page-wide receiver of feed packets; the running native link installs itself here.
  var veltanoPlayback: ((packet: FeedPacket) => void) | undefined;
}
