// The microphone input of the processor: the 4096-sample frame buffer (posted whole in pitch
// mode), the noise floor and its level reports, and the onset analysis in onset mode. Some web
// views' capture paths hand the graph the last quantum again when the microphone's data runs
// late; each such copy delays every later sample by a quantum for good. The analysis therefore
// runs one quantum behind: a quantum that repeats a fresh one sample for sample and is followed
// by a different one is a copy (a periodic input repeats on), and is dropped; onsets are stamped
// on the microphone's own timeline, which only the fresh samples advance.
import { eventKind } from "../engineEvents";
import { pitchFrameSamples as frameSamples } from "../engineExports";
import type { ClockMessage, SongConfig } from "../messages";
import type { OnsetAnalysis } from "./onsetAnalysis";
import type { Reports } from "./reports";

const levelPeriod = 16384;
const startingFloor = 0.002;
const onsetMode = 1;
const pitchMode = 2;
/** Render quanta are 128 frames; a longer block is never taken for a copy. */
const quantumFrames = 128;

export class MicrophoneInput {
  private readonly frame = new Float32Array(frameSamples);
  private frameAt = 0;
  private floor = startingFloor;
  private mode = 0;
  private ticket = 0;
  private references: readonly (Float32Array | null)[] = [];
  /** The quantum waiting for its successor before it is analysed, and where it starts. */
  private readonly held = new Float32Array(quantumFrames);
  private heldLength = 0;
  private heldFrame = 0;
  /** The held quantum repeats the one before it; that one repeated its own predecessor. */
  private heldRepeats = false;
  private beforeRepeated = false;
  /** Frames of copied quanta since the microphone was opened. */
  private copied = 0;

  constructor(
    private readonly rate: number,
    private readonly reports: Reports,
    private readonly analysis: OnsetAnalysis,
  ) {}

  /** A listening configuration (a message with `input`), at audio time `now`. */
  configure(message: ClockMessage, now: number): void {
    if (message.input === undefined) return;
    // Mode 0 comes between two microphone streams: the next one starts on time. A held quantum
    // belongs to the configuration before.
    if (message.input === 0) this.copied = 0;
    this.heldLength = 0;
    this.heldRepeats = false;
    this.mode = message.input;
    if (message.ticket !== undefined) this.ticket = message.ticket;
    this.frameAt = 0;
    this.floor = startingFloor;
    this.analysis.listen(message.instrument, this.ticket, now - this.copied / this.rate);
  }

  /** The own click now in bank slot 50 becomes its reference at once. */
  learnOwnClick(): void {
    this.analysis.prepare();
  }

  /**
   * A run's songs: each own click is loaded into slot 50 by `load` and learned before playback, so
   * a song switch only installs its reference.
   */
  learnSongs(songs: readonly SongConfig[], load: (clip: Float32Array) => void): void {
    this.references = songs.map((song) => {
      if (!song.clip) return null;
      load(song.clip);
      return this.analysis.prepare();
    });
  }

  /** Song `index` of the run is playing (audio thread when a setlist moves on). */
  referenceSong(index: number): void {
    const reference = this.references[index];
    if (reference) this.analysis.reference(reference);
  }

  /** One input block (audio thread); nothing while not listening. */
  hear(frame: number, input: Float32Array): void {
    if (this.mode === 0 || input.length === 0) return;
    let energy = 0;
    for (let i = 0; i < input.length; i += 1) {
      const sample = input[i] as number;
      energy += sample * sample;
      this.frame[this.frameAt] = sample;
      this.frameAt += 1;
      if (this.frameAt === frameSamples) {
        this.frameAt = 0;
        if (this.mode === pitchMode) this.reports.post(this.frame);
      }
    }
    const rms = Math.sqrt(energy / input.length);
    if (this.mode === onsetMode) this.analyseBehind(frame, input);
    this.floor += (rms - this.floor) * (rms < this.floor ? 0.05 : 0.003);
    if (frame % levelPeriod < input.length) this.reports.send(eventKind.level, frame, this.floor, rms, 0, 0);
  }

  /** Analyses the held quantum, unless `input` shows it was a copy, and holds `input` instead. */
  private analyseBehind(frame: number, input: Float32Array): void {
    const repeats = this.repeatsHeld(input);
    if (this.heldLength > 0) {
      if (this.heldRepeats && !this.beforeRepeated && !repeats) this.copied += this.heldLength;
      else {
        // A whole quantum is analysed from the buffer itself: no view is made per block.
        const held = this.heldLength === quantumFrames ? this.held : this.held.subarray(0, this.heldLength);
        this.analysis.analyse(held, (this.heldFrame - this.copied) / this.rate, this.reports.post);
      }
    }
    if (input.length > quantumFrames) {
      // Not a render quantum: analysed at once, and never taken for a copy.
      this.heldLength = 0;
      this.heldRepeats = false;
      this.analysis.analyse(input, (frame - this.copied) / this.rate, this.reports.post);
      return;
    }
    this.beforeRepeated = this.heldRepeats;
    this.heldRepeats = repeats;
    this.held.set(input);
    this.heldLength = input.length;
    this.heldFrame = frame;
  }

  /** `input` repeats the held quantum sample for sample and is not steady (digital silence repeats). */
  private repeatsHeld(input: Float32Array): boolean {
    if (input.length !== this.heldLength) return false;
    const held = this.held;
    const first = input[0] as number;
    let steady = true;
    for (let i = 0; i < input.length; i += 1) {
      const sample = input[i] as number;
      if (sample !== held[i]) return false;
      if (sample !== first) steady = false;
    }
    return !steady;
  }
}
