// The audio controller's listening room: opens and closes the microphone, tells the player's notes
// from the echo of the metronome's own clicks, measures the round trip from click to echo and
// places every note — microphone, tap or MIDI — on the player's clock before it is graded.
import { INSTRUMENTS, type Instrument } from "../../model/instruments";
import { barAt, type Pattern } from "../../model/pattern";
import { tempoFromTimes } from "../../model/tapTempo";
import { eventField, eventKind, levelField, onsetField } from "../engineEvents";
import { pitchFrameSamples } from "../engineExports";
import type { ClockMessage } from "../messages";
import { beatTiming } from "../../model/beatTiming";
import { EchoReference } from "./echoReference";
import { MidiInput, type MidiAccessLike, type Pedals } from "./midiInput";
import type { ListeningUpdate, NoteSource } from "./updates";

/** What the room needs of the rest of the audio controller. */
export interface ListeningHost {
  /** The run going on, 0 for none. */
  readonly run: number;
  /** The native player makes the click of the current run. */
  readonly nativeRunning: boolean;
  /** The pattern of the song playing now. */
  readonly playing: Pattern | null;
  now(): number;
  /** The output latency of the playing host. */
  latency(): number;
  /** Creates or resumes the audio context and its processor. */
  prepare(): Promise<void>;
  post(message: ClockMessage): void;
  /** Feeds the microphone into the processor's input; throws when the graph refuses it. */
  connect(stream: MediaStream): void;
  disconnect(): void;
  /** The context may suspend once nothing needs it. */
  idle(): void;
}

export interface ListeningOptions {
  readonly updates: (update: ListeningUpdate) => void;
  /** The current setlist part is a break: notes are ignored. */
  readonly inBreak?: () => boolean;
  /** The pitch of a 4096-sample frame in Hz, 0 for none. */
  readonly pitch?: (frame: Float32Array) => number;
  readonly media?: Pick<MediaDevices, "getUserMedia" | "enumerateDevices" | "addEventListener">;
  readonly hidden?: () => boolean;
  /** The performance clock of MIDI timestamps, in milliseconds. */
  readonly clock?: () => number;
}

export interface Measured {
  readonly seconds: number;
  /** Measured while the native player made the clicks. */
  readonly native: boolean;
}

export interface HeldNote {
  readonly t: number;
  readonly source: NoteSource;
}

const noisyFloor = 0.045;
const keptTimes = 12;
const keptPending = 32;
const longestLead = 0.12;
const leadShare = 0.47;

const microphone: MediaStreamConstraints = {
  audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false },
  video: false,
};

export class Listening {
  listen = 0;
  requesting = 0;
  micInstrument: Instrument = "Piano";
  /** The guitar model weights once loaded; the analysis runs without them until then. */
  guitarModel: unknown = undefined;
  ticket = 0;
  streamId = 0;
  noisy = false;
  readonly reference = new EchoReference();
  measured: Measured | null = null;
  calibrating = false;
  times: number[] = [];
  pendingHits: HeldNote[] = [];
  source: NoteSource | "" = "";
  private stream: MediaStream | null = null;
  /** The media devices as last seen, each as kind and identity; null before the first look. */
  private devices: string[] | null = null;
  private phones = false;
  /** The current segment had its first beat after the count-in. */
  private played = false;
  private readonly midi: MidiInput;

  constructor(
    private readonly host: ListeningHost,
    private readonly options: ListeningOptions,
  ) {
    this.midi = new MidiInput({
      // Played against the click as heard, the output latency after the player's clock passed it:
      // a key is pressed like a tap, only stamped more exactly.
      note: (timestamp) => this.hit(this.host.now() + (timestamp - this.performanceNow()) / 1000 - this.latency(), "MIDI"),
      pedal: (action) => this.notify({ type: "pedal", action }),
      clock: (bpm) => this.notify({ type: "clock", bpm }),
      transport: (start) => this.notify({ type: "transport", start }),
      preset: (program) => this.notify({ type: "preset", program }),
    });
    this.media()?.addEventListener("devicechange", () => void this.deviceChanged());
    void this.lookAtDevices();
  }

  get headphones(): boolean {
    return this.phones;
  }

  set headphones(value: boolean) {
    if (value !== this.phones) this.resetDelay();
    this.phones = value;
  }

  /** The measured round trip, unless the run going on plays on the other kind of player. */
  get offset(): number {
    const measured = this.measured;
    if (!measured) return 0;
    if (this.host.run !== 0 && measured.native !== this.host.nativeRunning) return 0;
    return measured.seconds;
  }

  latency(): number {
    return this.host.latency();
  }

  resetDelay(): void {
    this.measured = null;
    this.reference.reset();
  }

  /** Nothing of the room needs the audio context. */
  get idle(): boolean {
    return this.listen === 0 && this.requesting === 0;
  }

  /** Opens the microphone in `mode` (0 closes it); false when the request went stale. */
  async setMic(mode: number, instrument: Instrument = this.micInstrument): Promise<boolean> {
    const token = ++this.streamId;
    const current = () => token === this.streamId;
    this.micInstrument = instrument;
    this.listen = 0;
    this.closeStream();
    this.host.post({ input: 0 });
    this.requesting = mode;
    if (mode === 0 || this.pageHidden()) return this.settle(token, false);
    let stream: MediaStream;
    try {
      await this.host.prepare();
      const media = this.media();
      if (!current() || this.pageHidden()) return this.settle(token, false);
      if (!media) throw new Error("no microphone");
      stream = await media.getUserMedia(microphone);
    } catch (error) {
      if (!current()) return false;
      this.settle(token, false);
      throw error;
    }
    this.settle(token, false);
    if (!current() || this.pageHidden()) {
      stopTracks(stream);
      return false;
    }
    try {
      this.host.connect(stream);
    } catch (error) {
      stopTracks(stream);
      await this.setMic(0, instrument);
      throw error;
    }
    this.stream = stream;
    this.listen = mode;
    this.times = [];
    this.configureInput();
    // Allowed now, the page may see the devices' identities.
    void this.lookAtDevices();
    for (const track of stream.getAudioTracks()) {
      track.addEventListener("ended", () => {
        if (!current()) return;
        this.resetDelay();
        void this.setMic(0);
        this.notify({ type: "device" });
      });
    }
    return true;
  }

  selectInstrument(instrument: Instrument): void {
    if (instrument === this.micInstrument || !INSTRUMENTS.includes(instrument)) return;
    this.micInstrument = instrument;
    if (this.listen !== 1) return;
    this.times = [];
    this.notify({ type: "estimate", bpm: 0 });
    this.configureInput();
  }

  configureInput(): void {
    this.ticket += 1;
    const guitar = this.listen === 1 && this.micInstrument === "Guitar" ? this.guitarModel : undefined;
    this.host.post({ input: this.listen, instrument: this.micInstrument, ticket: this.ticket, ...(guitar ? { guitar } : {}) });
  }

  /** One played note at `t` on the player's clock; a tap by default, taken now. */
  hit(t: number = this.host.now() - this.latency(), source: NoteSource = "tap"): void {
    if (this.options.inBreak?.()) return;
    if (this.host.run === 0) {
      this.times = [...this.times, t].slice(-keptTimes);
      this.notify({ type: "estimate", bpm: tempoFromTimes(this.times) });
      return;
    }
    if (!this.played) {
      this.pendingHits = [...this.pendingHits, { t, source }].slice(-keptPending);
      return;
    }
    this.source = source;
    this.notify({ type: "note", time: t, source });
  }

  attachMidi(access: MidiAccessLike, pedals?: Pedals): boolean {
    return this.midi.attach(access, pedals);
  }

  detachMidi(): void {
    this.midi.detach();
  }

  /** Where MIDI clock goes out: the first output of the attached access. */
  get midiOutput() {
    return this.midi.output;
  }

  /** A new segment (a run's start or its next setlist item): nothing of the last one carries on. */
  segment(): void {
    this.reference.reset();
    this.times = [];
    this.pendingHits = [];
    this.played = false;
    this.source = "";
  }

  /** Every beat event, before it is graded: its clicks are remembered; the first one releases held notes. */
  beat(pattern: Pattern, bar: number, beat: number, at: number, span: number, bpm: number): void {
    this.reference.beat(pattern, bar, beat, at, span, beatTiming(pattern, bar, beat, bpm));
    if (this.played || bar < 0) return;
    this.played = true;
    const level = barAt(pattern, bar, beat).steps[beat] ?? 0;
    const lead = level !== 0 || pattern.map.length > 0 ? Math.min(longestLead, (leadShare * span) / pattern.div) : 0;
    const held = this.pendingHits.filter((note) => note.t >= at - lead);
    this.pendingHits = [];
    for (const note of held) this.hit(note.t, note.source);
  }

  /** An onset, level or pitch-frame message of the processor; `nativeShift` moves its time to the player's clock. */
  input(message: ArrayLike<number>, nativeShift: number): void {
    if (message.length === pitchFrameSamples) {
      if (this.listen === 2) this.notify({ type: "pitch", hz: this.options.pitch?.(message as Float32Array) ?? 0 });
      return;
    }
    const kind = message[eventField.kind];
    if (kind === eventKind.level) {
      this.noisy = (message[levelField.floor] as number) > noisyFloor;
      this.notify({ type: "level", rms: message[levelField.rms] as number });
    } else if (kind === eventKind.onset) this.onset(message, (message[onsetField.time] as number) + nativeShift);
  }

  private onset(message: ArrayLike<number>, t: number): void {
    if (this.options.inBreak?.() || this.listen !== 1 || message[onsetField.ticket] !== this.ticket) return;
    if (this.host.run !== 0 && (this.calibrating || !this.headphones)) {
      const echo = this.reference.inspect(message, t, this.offset || this.latency(), this.calibrating);
      if (echo && echo.measured !== 0) {
        this.measured = { seconds: echo.measured, native: this.host.nativeRunning };
        if (this.calibrating) this.notify({ type: "calibrated", offset: this.offset });
      }
      if (echo || this.calibrating) return;
    }
    this.hit(t - (this.offset || this.latency()), "mic");
  }

  private async deviceChanged(): Promise<void> {
    const before = this.devices;
    const seen = await this.lookAtDevices();
    // Web views also report a change when the microphone is allowed and the devices' identities
    // become visible: the same devices, so the measurement and the microphone stay.
    if (before && seen && (sameDevices(before, seen) || before.every(unidentified))) return;
    if (this.idle && !this.measured) return;
    this.resetDelay();
    void this.setMic(0);
    this.notify({ type: "device" });
  }

  private async lookAtDevices(): Promise<string[] | null> {
    try {
      const devices = await this.media()?.enumerateDevices();
      this.devices = devices ? devices.map((device) => `${device.kind} ${device.deviceId}`).sort() : null;
    } catch {
      this.devices = null;
    }
    return this.devices;
  }

  private settle(token: number, result: boolean): boolean {
    if (token === this.streamId) {
      this.requesting = 0;
      this.host.idle();
    }
    return result;
  }

  private closeStream(): void {
    if (!this.stream) return;
    this.host.disconnect();
    stopTracks(this.stream);
    this.stream = null;
  }

  private media() {
    return this.options.media ?? (typeof navigator === "undefined" ? undefined : navigator.mediaDevices);
  }

  /** The page is hidden: no microphone is opened and none stays open. */
  pageHidden(): boolean {
    return this.options.hidden?.() ?? (typeof document !== "undefined" && document.hidden);
  }

  private performanceNow(): number {
    return this.options.clock?.() ?? performance.now();
  }

  private notify(update: ListeningUpdate): void {
    this.options.updates(update);
  }
}

const unidentified = (device: string) => device.endsWith(" ");

function sameDevices(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((device, k) => device === b[k]);
}

function stopTracks(stream: MediaStream): void {
  for (const track of stream.getTracks()) track.stop();
}
