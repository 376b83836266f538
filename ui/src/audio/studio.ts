// The audio controller's playback side: chooses the native player or the web host for every start,
// keeps one clock, and turns both hosts' reports into the application's notifications.
import { buildPacket, packSong } from "../model/packet";
import { rowChanges, type Pattern } from "../model/pattern";
import type { Beat } from "./beat";
import type { FeedPacket, PlaybackHost } from "./feed";
import { eventField, eventKind, eventValues } from "./engineEvents";
import type { ClockMessage, SongConfig } from "./messages";
import { pickHost } from "./nativeHost";
import type { StudioServices } from "./studioServices";
import { ClockShift } from "./clockShift";
import { ClockWatch } from "./clockWatch";
import { pitchFrameSamples } from "./engineExports";
import { pageWasRestarted } from "./restartMark";
import { audioFocusUnavailable, audioOutputUnavailable, NativeLink } from "./nativeLink";
import { WebHost, type WebPlayback } from "./webHost";
import { clickFileLimit, clickTextOfFile, encodeClick, invalidClick } from "./clickCore";
import { Listening, type ListeningOptions } from "./listening/listening";
import type { ListeningUpdate } from "./listening/updates";

export type StudioUpdate =
  /** A run began: `pattern` plays first, alone or as the first of `program`. */
  | { readonly type: "run"; readonly pattern: Pattern; readonly program: readonly Pattern[] | null; readonly echo: boolean }
  | ({ readonly type: "beat" } & Beat)
  /** The setlist leaves its item at `at`; what was heard is still that item's. */
  | { readonly type: "songEnd"; readonly at: number }
  /** The setlist moved to `song` at `at`. */
  | { readonly type: "song"; readonly song: number; readonly at: number }
  | { readonly type: "finish"; readonly at: number }
  | { readonly type: "interrupted"; readonly packet: FeedPacket }
  | { readonly type: "fault" }
  | { readonly type: "stop" }
  | ListeningUpdate;

export interface BackingPlay {
  readonly channels: Float32Array[];
  readonly frames: number;
  readonly repeat: boolean;
  /** Track level and click level (0–1). */
  readonly level: number;
  readonly click: number;
}

export interface StartOptions {
  /** Seconds between now and the first step. */
  readonly offset?: number;
  readonly backing?: BackingPlay | null;
  readonly program?: readonly Pattern[] | null;
  /** The practice timer's seconds, 0 for none: the native player ends the run itself, a web run ends at its first step at or after them. */
  readonly seconds?: number;
  /** A play-back exercise: the program's example, then its answer. */
  readonly echo?: boolean;
}

export interface StudioOptions {
  readonly updates: (update: StudioUpdate) => void;
  /** The native player; by default the desktop shell's when its bridge is in the page. */
  readonly native?: PlaybackHost | null;
  readonly web?: WebPlayback;
  readonly services?: StudioServices;
  /** This page replaces one that stopped answering (by default the desktop shell's mark says so). */
  readonly restarted?: boolean;
  /** The listening room's seams: breaks, pitch, media devices, visibility, the MIDI clock. */
  readonly listening?: Omit<ListeningOptions, "updates">;
}

const midiStart = 250;
const midiStop = 252;
const backingClickShare = 0.42;
const backingMusicShare = 0.56;

const previewGain = 0.45;
// Files the strict reader takes; anything else goes to the platform's decoder.
const clickFileName = /\.(wav|aif|aiff|aifc)$/i;

function startsWith(bytes: Uint8Array, tag: string): boolean {
  return bytes.length >= 4 && [...tag].every((letter, i) => bytes[i] === letter.charCodeAt(0));
}

const patternLevel = (pattern: Pattern) => (pattern.mute ? 0 : pattern.volume);

// The native MIDI clock follows whole steps only.
function hasFractionalPoint(pattern: Pattern): boolean {
  return pattern.map.some((row) => rowChanges(row).some(([position]) => !Number.isInteger(position)));
}

export class Studio {
  run = 0;
  opening = 0;
  tick = 0;
  native: NativeLink | null = null;
  /** The step from the context's clock to the native run's, fitted for the microphone's onsets. */
  private readonly shift = new ClockShift();
  pendingNative: NativeLink | null = null;
  p: Pattern | null = null;
  program: readonly Pattern[] | null = null;
  song = 0;
  backing = false;
  startTime = 0;
  dropped = false;
  /** Reference tones and click previews sounding now: the context stays awake for them. */
  tones = 0;

  private beats = 0;
  /** A timed web run ends at its first step this many seconds after its start; 0 for none (the native player ends its own). */
  private limit = 0;
  private readonly host: PlaybackHost | null;
  private readonly web: WebPlayback;
  private readonly services: StudioServices;
  private readonly clockWatch: ClockWatch;
  /** The microphone, taps and MIDI notes, echoes and the measured round trip. */
  readonly listening: Listening;

  constructor(private readonly options: StudioOptions) {
    this.host = options.native === undefined ? pickHost() : options.native;
    this.web = options.web ?? new WebHost();
    this.services = options.services ?? {};
    if (!this.host) this.web.preload();
    this.clockWatch = new ClockWatch(
      () => this.web.currentTime,
      () => {
        if (this.run === 0 || this.native) return;
        this.web.abandon();
        this.notify({ type: "fault" });
      },
    );
    // The page this one replaces stopped answering, most likely with its audio.
    if (options.restarted ?? pageWasRestarted()) setTimeout(() => this.notify({ type: "fault" }), 0);
    const studio = this;
    this.listening = new Listening(
      {
        get run() {
          return studio.run;
        },
        get nativeRunning() {
          return studio.native !== null;
        },
        get playing() {
          return studio.playing;
        },
        now: () => this.now(),
        latency: () => this.latency(),
        prepare: () => this.prepareWeb(),
        post: (message) => this.web.post(message),
        connect: (stream) => this.web.connectInput(stream),
        disconnect: () => this.web.disconnectInput(),
        idle: () => this.web.suspendWhenIdle(() => this.idle()),
      },
      { pitch: (frame) => this.web.pitch(frame), ...options.listening, updates: (update) => this.notify(update) },
    );
  }

  /** Starts a run; false when it is ignored or stopped while opening. */
  async start(p: Pattern, options: StartOptions = {}): Promise<boolean> {
    if (this.opening !== 0 || this.run !== 0) return false;
    const v = ++this.tick;
    this.opening = v;
    try {
      const program = options.program ?? null;
      const plain = !options.offset && !options.backing;
      const packet = this.host && plain ? buildPacket(p, program ?? undefined) : null;
      if (this.host && packet) {
        const started = await this.startNative(this.host, v, p, program, packet, options);
        if (started !== null) return started;
      }
      return await this.startWeb(v, p, program, options);
    } finally {
      if (this.opening === v) this.opening = 0;
    }
  }

  /** A live change of the playing pattern; ignored while a setlist or a backing track plays. */
  change(p: Pattern): void {
    if (this.run === 0 || this.program || this.backing) return;
    this.p = p;
    if (this.native) {
      const values = buildPacket(p);
      if (values === null) this.notify({ type: "fault" });
      else this.native.change({ action: "change", values });
      return;
    }
    this.volume(p);
    this.web.post(packSong(p));
  }

  /** Moves a playing setlist to song `index`. */
  jump(index: number): void {
    const program = this.program;
    if (this.run === 0 || !program || !Number.isInteger(index) || index < 0 || index >= program.length) return;
    if (this.native) this.native.change({ action: "jump", index });
    else this.web.post({ jump: index, run: this.run });
  }

  volume(p: Pattern): void {
    if (this.backing) return;
    const level = patternLevel(p);
    if (this.native) {
      // The native player plays a setlist at its songs' own levels and refuses a volume.
      if (!this.program) this.native.change({ action: "volume", level });
    } else this.web.volume(level);
  }

  stop(): void {
    // A native player that drives the MIDI clock sends its stop itself.
    const nativeClock = this.native?.drivesMidi ?? false;
    this.pendingNative?.close();
    this.native?.close();
    this.pendingNative = null;
    this.native = null;
    if (!nativeClock) {
      this.services.midi?.clear();
      this.services.midi?.send(midiStop);
    }
    this.web.post({ stop: true });
    this.clockWatch.stop();
    this.run = 0;
    this.opening = 0;
    this.program = null;
    this.backing = false;
    this.limit = 0;
    this.web.suspendWhenIdle(() => this.idle());
    this.notify({ type: "stop" });
  }

  /** Sounds the tuner's reference tone at `frequency` on the web host. */
  async tone(frequency: number): Promise<void> {
    await this.prepareWeb();
    this.web.tone(frequency, () => {
      this.tones -= 1;
      this.web.suspendWhenIdle(() => this.idle());
    });
    this.tones += 1;
  }

  /**
   * Imports an own click from a WAV, AIFF or AIFC file (or anything the platform decodes) and
   * keeps it; its key. Refused with "click" when too large or while a run starts or plays.
   */
  async sample(file: Blob & { readonly name?: string }): Promise<string> {
    if (file.size > clickFileLimit || this.opening !== 0 || this.run !== 0) throw new Error("click");
    const keep = this.services.keepClick;
    if (!keep) throw new Error("click");
    const bytes = new Uint8Array(await file.arrayBuffer());
    const core = await this.web.engineCore();
    let text: string;
    if (startsWith(bytes, "RIFF") || startsWith(bytes, "FORM") || clickFileName.test(file.name ?? "")) text = clickTextOfFile(core, bytes);
    else {
      let decoded: AudioBuffer;
      try {
        decoded = await this.web.decode(bytes.buffer);
      } catch {
        throw new Error(invalidClick);
      }
      text = encodeClick(core, decoded.getChannelData(0), decoded.sampleRate);
    }
    return keep(text);
  }

  /** Plays the click stored under `key` once (not while a run starts or plays); fails when it cannot be loaded. */
  async previewClick(key: string): Promise<void> {
    if (this.opening !== 0 || this.run !== 0) return;
    await this.prepareWeb();
    const clip = (await this.services.ownClick?.(key, this.web.rate)) ?? null;
    if (!clip) throw new Error(invalidClick);
    if (this.opening !== 0 || this.run !== 0) return;
    this.web.sound(clip, previewGain, () => {
      this.tones -= 1;
      this.web.suspendWhenIdle(() => this.idle());
    });
    this.tones += 1;
  }

  /** While a backing track plays, moves its level and the click's (0–1 each). */
  mix(level: number, click: number): void {
    if (!this.backing || this.run === 0) return;
    this.web.mix(backingMusicShare * level, backingClickShare * click);
  }

  /** Decodes a media file at the web host's rate (the one a backing track plays at). */
  decodeAudio(bytes: ArrayBuffer): Promise<AudioBuffer> {
    return this.web.decode(bytes);
  }

  /** The pattern playing now: the run's, or the setlist item's; null when stopped. */
  get playing(): Pattern | null {
    return this.program?.[this.song] ?? this.p;
  }

  /** Seconds on the playing host's clock. */
  now(): number {
    return this.native ? this.native.now() : this.web.currentTime;
  }

  latency(): number {
    return this.native ? this.native.latency : this.web.latency();
  }

  /**
   * A beat time of the playing host's clock (seconds) on the page's performance clock (ms), as the
   * beat is heard: the native player's through its latency and clock now, the web host's through
   * the context's origin.
   */
  heardAt(beatTime: number, performanceNow = performance.now()): number {
    if (this.native) return beatTime * 1000 + performanceNow + 1000 * (this.native.latency - this.native.now());
    return beatTime * 1000 + this.web.origin(performanceNow);
  }

  private idle(): boolean {
    return (this.run === 0 || this.native !== null) && this.listening.idle && this.tones === 0;
  }

  private prepareWeb(): Promise<void> {
    return this.web.ready(
      (message) => this.webMessage(message),
      () => {
        if (this.run !== 0 && !this.native) this.notify({ type: "fault" });
      },
    );
  }

  /** True or false when the native path decided the start, null to go on with the web host. */
  private async startNative(
    host: PlaybackHost,
    v: number,
    p: Pattern,
    program: readonly Pattern[] | null,
    packet: number[],
    options: StartOptions,
  ): Promise<boolean | null> {
    const link = new NativeLink(
      host,
      v,
      (packet) => this.nativeEvents(packet),
      () => {
        if (this.run === v) this.notify({ type: "fault" });
      },
    );
    this.pendingNative = link;
    const session = program || hasFractionalPoint(p) ? null : (this.services.midi?.session ?? null);
    const started = await link.start(packet, options.seconds ?? 0, session ?? undefined);
    if (this.pendingNative === link) this.pendingNative = null;
    if (this.opening !== v) {
      link.close();
      return false;
    }
    if (link.denied) throw new Error(audioFocusUnavailable);
    // The web host would play into nothing, its clock running as if it played.
    if (link.noOutput) throw new Error(audioOutputUnavailable);
    if (!started) return null;
    this.begin(v, p, program, options.echo === true);
    this.startTime = 0;
    this.native = link;
    this.limit = 0;
    if (!link.drivesMidi) this.services.midi?.send(midiStart);
    this.web.suspendWhenIdle(() => this.idle());
    link.activate();
    return true;
  }

  private async startWeb(v: number, p: Pattern, program: readonly Pattern[] | null, options: StartOptions) {
    await this.prepareWeb();
    const songs = program ?? [p];
    const clips = await this.clipsOf(songs);
    if (this.opening !== v) return false;
    const backing = options.backing ?? null;
    this.startTime = this.web.currentTime + (options.offset ?? 0);
    const configs: SongConfig[] | null = program
      ? program.map((song, index) => ({ ...packSong(song), level: patternLevel(song), clip: clips[index] }))
      : null;
    const message: ClockMessage = {
      ...packSong(p),
      run: v,
      start: this.startTime,
      backing: backing && { channels: backing.channels, frames: backing.frames, repeat: backing.repeat },
      clip: program ? undefined : clips[0],
      program: configs,
    };
    const click = backing ? backingClickShare * backing.click : program ? 1 : patternLevel(p);
    const music = backing ? backingMusicShare * backing.level : 0;
    const transfer = backing ? [...new Set(backing.channels.map((channel) => channel.buffer))] : [];
    this.web.play(message, transfer, click, music);
    this.clockWatch.start();
    this.begin(v, p, program, options.echo === true);
    this.native = null;
    this.limit = options.seconds ?? 0;
    this.backing = backing !== null;
    this.services.midi?.send(midiStart);
    return true;
  }

  private begin(v: number, p: Pattern, program: readonly Pattern[] | null, echo: boolean): void {
    this.run = v;
    this.p = p;
    this.program = program;
    this.song = 0;
    this.dropped = false;
    this.beats = 0;
    this.listening.segment();
    this.notify({ type: "run", pattern: p, program, echo });
  }

  /** The own click of every song that has one, each distinct key loaded once, at the context's rate. */
  private clipsOf(songs: readonly Pattern[]): Promise<(Float32Array | undefined)[]> {
    const ownClick = this.services.ownClick;
    const loads = new Map<string, Promise<Float32Array | undefined>>();
    return Promise.all(
      songs.map((song) => {
        const key = song.sampleKey;
        if (!key || !ownClick) return undefined;
        let load = loads.get(key);
        if (!load) {
          load = ownClick(key, this.web.rate).then((clip) => clip ?? undefined);
          loads.set(key, load);
        }
        return load;
      }),
    );
  }

  private nativeEvents(packet: FeedPacket): void {
    const run = this.run;
    if (packet.run !== run || !this.native) return;
    if (packet.missing !== 0) this.dropped = true;
    for (const event of packet.events) {
      if (this.run !== run) return;
      this.event([...event, run]);
    }
    if (packet.reason !== null && this.run === run) this.notify({ type: "interrupted", packet });
  }

  private webMessage(message: Float64Array | Float32Array): void {
    const kind = message[eventField.kind];
    if (message.length === eventValues + 1 && kind !== eventKind.onset && kind !== eventKind.level) this.event(message);
    else if (!this.native || message.length === pitchFrameSamples) this.listening.input(message, 0);
    else this.listening.input(message, this.shift.read(this.native, this.web.currentTime, this.now() - this.web.currentTime));
  }

  /** [kind, time, a, b, c, d, run] from either host. */
  private event(event: ArrayLike<number>): void {
    if (event[eventValues] !== this.run || this.run === 0) return;
    const kind = event[eventField.kind];
    const time = event[eventField.time] as number;
    if (kind === eventKind.end) this.notify({ type: "finish", at: time });
    else if (kind === eventKind.song) {
      const index = event[eventField.bar] as number;
      if (!this.program || index < 0 || index >= this.program.length) return;
      this.notify({ type: "songEnd", at: time });
      this.song = index;
      this.listening.segment();
      if (!this.native?.drivesMidi) this.services.midi?.song();
      this.notify({ type: "song", song: index, at: time });
    } else if (kind === eventKind.step) {
      if (this.limit > 0 && time >= this.startTime + this.limit) {
        this.limit = 0;
        this.notify({ type: "finish", at: time });
        return;
      }
      const beat: Beat = {
        at: time,
        bar: event[eventField.bar] as number,
        beat: event[eventField.beat] as number,
        span: event[eventField.span] as number,
        bpm: event[eventField.bpm] as number,
        index: this.beats++,
      };
      const playing = this.playing;
      if (!this.native?.drivesMidi) this.services.midi?.beat(beat, playing);
      if (playing) this.listening.beat(playing, beat.bar, beat.beat, beat.at, beat.span, beat.bpm);
      this.notify({ type: "beat", ...beat });
    }
  }

  private notify(update: StudioUpdate): void {
    this.options.updates(update);
  }
}
