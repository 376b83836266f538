// The song logic of the audio-thread processor, free of worklet globals so that it also runs in
// Node: configures songs into the engine module, renders each quantum in pieces, plays setlists and
// the backing track, and reports steps. Everything `process` touches exists before playback.
import { builtInSlots, outputFrames, ownClickSlot, slotSamples, type CoreExports } from "./core";
import { eventField, eventKind, eventValues } from "./engineEvents";
import type { BackingTrack, ClockMessage, SongConfig } from "./messages";

/** Posts one message to the interface; the buffer is reused, so the receiver gets a copy. */
export type Post = (message: Float64Array | Float32Array) => void;

/** The microphone's onset analysis, plugged in by the listening layer. */
export interface InputAnalyser {
  /** Learns a clip of the user's own click; the result is its reference spectrum. */
  learn(clip: Float32Array): Float64Array;
  /** Makes a learned spectrum the reference of slot 50. */
  reference(spectrum: Float64Array): void;
  /** A new listening configuration: mode, ticket, instrument and guitar model. */
  listen(message: ClockMessage): void;
  /** One input block in listening mode 1 (onsets), starting at `time` seconds. */
  analyse(block: Float32Array, time: number): void;
}

// One step per piece even at the shortest step the engine allows.
const pieceFrames = 128;
const ringSamples = 4096;
const levelPeriod = 16384;
const startingFloor = 0.002;
const ownClickAt = ownClickSlot * slotSamples;
const pitchMode = 2;
const onsetMode = 1;

const value = (values: readonly number[], index: number): number => values[index] ?? 0;

export class ClockCore {
  private readonly pcm: Float32Array;
  private readonly bank: Float32Array;
  private readonly message = new Float64Array(eventValues + 1);
  private readonly ring = new Float32Array(ringSamples);
  private ringAt = 0;
  private floor = startingFloor;
  private enabled = false;
  private run = 0;
  private start = 0;
  private paired = false;
  private program: readonly SongConfig[] | null = null;
  private spectra: readonly (Float64Array | null)[] = [];
  private song = 0;
  private track: BackingTrack | null = null;
  private trackFrame = 0;
  private base = 0;
  private cycle = 1;
  private boundary = 0;
  private level = 1;
  private listen = 0;
  private previousFrame = -1;
  private nextFrame = 0;

  constructor(
    private readonly core: CoreExports,
    private readonly rate: number,
    samples: Float32Array,
    private readonly post: Post,
    private readonly analyser: InputAnalyser | null = null,
  ) {
    this.pcm = new Float32Array(core.memory.buffer, core.pcm(), outputFrames);
    this.bank = new Float32Array(core.memory.buffer, core.bank(), (ownClickSlot + 1) * slotSamples);
    this.bank.set(samples.subarray(0, builtInSlots * slotSamples));
    core.reset(rate);
  }

  /** One message from the interface, handled between quanta. */
  handle(message: ClockMessage): void {
    if (message.stop) this.halt();
    if (message.jump !== undefined && this.owns(message.run)) {
      const index = message.jump;
      if (this.program && Number.isInteger(index) && index >= 0 && index < this.program.length) {
        this.switchSong(index, false, this.nextFrame);
      }
    }
    if (message.phase !== undefined && this.owns(message.run) && this.paired && Number.isFinite(message.phase)) {
      this.core.phase(message.phase);
    }
    if (message.samples) {
      this.loadOwnClick(message.samples);
      this.analyser?.reference(this.analyser.learn(message.samples));
    }
    if (
      message.input !== undefined ||
      message.ticket !== undefined ||
      message.instrument !== undefined ||
      message.guitar !== undefined
    ) {
      if (message.input !== undefined) this.listen = message.input;
      this.ringAt = 0;
      this.floor = startingFloor;
      this.analyser?.listen(message);
    }
    if (message.grid && message.rows && message.map && message.arm) {
      const song: SongConfig = { grid: message.grid, rows: message.rows, map: message.map, arm: message.arm };
      if (message.run) this.begin(message, { ...song, clip: message.clip });
      else if (this.enabled) this.configure(song, null);
    }
  }

  /**
   * One render quantum (audio thread). `reported` is the context's current frame; `music` is the
   * backing track's output, `input` the microphone's block when listening.
   */
  process(
    reported: number,
    click: Float32Array,
    music: readonly Float32Array[] | undefined,
    input: Float32Array | undefined,
  ): void {
    const length = click.length;
    // An isolated repeated report is corrected; gaps and other jumps stay visible.
    const frame = reported === this.previousFrame ? reported + length : reported;
    this.previousFrame = reported;
    this.nextFrame = frame + length;
    this.renderClick(frame, click);
    if (music) this.playTrack(frame, click, music);
    if (input && this.listen !== 0) this.hear(frame, input);
  }

  private owns(run: number | undefined): boolean {
    return this.enabled && run === this.run;
  }

  private halt(): void {
    this.enabled = false;
    this.run = 0;
    this.track = null;
    this.program = null;
  }

  private begin(message: ClockMessage, single: SongConfig): void {
    const program = message.program && message.program.length > 0 ? message.program : null;
    const songs = program ?? [single];
    this.spectra = songs.map((song) => (song.clip && this.analyser ? this.analyser.learn(song.clip) : null));
    this.core.reset(this.rate);
    this.run = message.run ?? 0;
    this.start = Math.round((message.start ?? 0) * this.rate);
    this.enabled = true;
    this.paired = message.paired ?? false;
    this.program = program;
    this.song = 0;
    this.track = message.backing ?? null;
    this.trackFrame = 0;
    this.base = 0;
    this.cycle = 1;
    this.boundary = this.track ? Math.round(this.track.frames) : 0;
    this.configure(songs[0] as SongConfig, this.spectra[0] ?? null);
  }

  private loadOwnClick(clip: Float32Array): void {
    const length = Math.min(clip.length, slotSamples);
    this.bank.set(clip.subarray(0, length), ownClickAt);
    this.bank.fill(0, ownClickAt + length, ownClickAt + slotSamples);
  }

  // Indexed loops: this also runs on the audio thread when a setlist moves on.
  private configure(song: SongConfig, spectrum: Float64Array | null): void {
    const core = this.core;
    if (song.clip) {
      this.loadOwnClick(song.clip);
      if (spectrum) this.analyser?.reference(spectrum);
    }
    const g = song.grid;
    core.pattern(
      value(g, 0), value(g, 1), value(g, 2), value(g, 3), value(g, 4), value(g, 5),
      value(g, 6), value(g, 7), value(g, 8), value(g, 9), value(g, 10),
    );
    for (let r = 0; r < song.rows.length; r += 1) {
      const row = song.rows[r] as number[];
      core.track(value(row, 0), value(row, 1), value(row, 2), value(row, 3), value(row, 4));
    }
    for (let j = 0; j < song.map.length; j += 1) {
      const row = song.map[j] as number[];
      core.schedule(value(row, 0), value(row, 1), value(row, 2), value(row, 3), value(row, 4), value(row, 5));
    }
    const a = song.arm;
    core.arm(value(a, 0), value(a, 1), value(a, 2), value(a, 3), value(a, 4));
    // The engine multiplies in single precision; so does this.
    this.level = Math.fround(song.level ?? 1);
  }

  private switchSong(index: number, continuing: boolean, frame: number): void {
    const song = this.program?.[index];
    if (!song) return;
    this.song = index;
    if (continuing) this.core.advance_song();
    else this.core.reset(this.rate);
    this.configure(song, this.spectra[index] ?? null);
    this.send(eventKind.song, frame, index, 0, 0, 0);
  }

  private renderClick(frame: number, click: Float32Array): void {
    const length = click.length;
    if (!this.enabled || frame + length <= this.start) {
      click.fill(0);
      return;
    }
    const core = this.core;
    const pcm = this.pcm;
    let position = Math.max(0, this.start - frame);
    click.fill(0, 0, position);
    while (position < length) {
      const rendered = core.render(Math.min(pieceFrames, length - position));
      const level = this.level;
      for (let i = 0; i < rendered; i += 1) click[position + i] = (pcm[i] as number) * level;
      const offset = core.offset();
      if (offset >= 0) {
        this.send(eventKind.step, frame + position + offset, core.bar(), core.beat(), core.span() / this.rate, core.bpm() / 10);
      }
      position += rendered;
      if (core.done() === 0) continue;
      if (this.program && this.song + 1 < this.program.length) {
        this.switchSong(this.song + 1, true, frame + position);
        continue;
      }
      click.fill(0, position);
      this.finish(frame + position);
      return;
    }
  }

  private playTrack(frame: number, click: Float32Array, music: readonly Float32Array[]): void {
    const left = music[0];
    const right = music[1];
    if (!left) return;
    const track = this.track;
    if (!track || frame + left.length <= this.start) {
      left.fill(0);
      right?.fill(0);
      return;
    }
    const sourceLeft = track.channels[0] as Float32Array;
    const sourceRight = track.channels[1] ?? sourceLeft;
    const last = sourceLeft.length - 1;
    let i = Math.max(0, this.start - frame);
    left.fill(0, 0, i);
    right?.fill(0, 0, i);
    for (; i < left.length; i += 1) {
      if (this.trackFrame >= this.boundary) {
        if (!track.repeat) {
          left.fill(0, i);
          right?.fill(0, i);
          click.fill(0, i);
          this.finish(frame + i);
          return;
        }
        // Every boundary from the start, so a fractional length never drifts.
        this.base = this.boundary;
        this.cycle += 1;
        this.boundary = Math.round(this.cycle * track.frames);
      }
      const at = Math.min(last, this.trackFrame - this.base);
      left[i] = sourceLeft[at] ?? 0;
      if (right) right[i] = sourceRight[at] ?? 0;
      this.trackFrame += 1;
    }
  }

  private hear(frame: number, input: Float32Array): void {
    let energy = 0;
    for (let i = 0; i < input.length; i += 1) {
      const sample = input[i] as number;
      energy += sample * sample;
      this.ring[this.ringAt] = sample;
      this.ringAt += 1;
      if (this.ringAt === ringSamples) {
        this.ringAt = 0;
        if (this.listen === pitchMode) this.post(this.ring);
      }
    }
    if (this.listen === onsetMode) this.analyser?.analyse(input, frame / this.rate);
    const rms = Math.sqrt(energy / input.length);
    this.floor += (rms - this.floor) * (rms < this.floor ? 0.05 : 0.003);
    if (frame % levelPeriod < input.length) this.send(eventKind.level, frame, this.floor, rms, 0, 0);
  }

  private finish(frame: number): void {
    this.send(eventKind.end, frame, 0, 0, 0, 0);
    this.halt();
  }

  // Times are whole frames until here, so they divide exactly like the native engine's.
  private send(kind: number, frame: number, a: number, b: number, c: number, d: number): void {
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
