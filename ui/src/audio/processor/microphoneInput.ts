// The microphone input of the processor: the 4096-sample ring (posted whole in pitch mode), the
// noise floor and its level reports, and the seam where the onset analysis plugs in.
import { eventKind } from "../engineEvents";
import type { ClockMessage, SongConfig } from "../messages";
import type { Reports } from "./reports";

/** The onset analysis of the listening layer; the worklet runs without one. */
export interface OnsetAnalyser {
  /** Learns a clip of the user's own click; the result is its reference spectrum. */
  learn(clip: Float32Array): Float64Array;
  /** Makes a learned spectrum the reference of slot 50. */
  reference(spectrum: Float64Array): void;
  /** A new listening configuration: mode, ticket, instrument and guitar model. */
  listen(message: ClockMessage): void;
  /** One input block in listening mode 1 (onsets), starting at `time` seconds. */
  analyse(block: Float32Array, time: number): void;
}

const ringSamples = 4096;
const levelPeriod = 16384;
const startingFloor = 0.002;
const onsetMode = 1;
const pitchMode = 2;

export class MicrophoneInput {
  private readonly ring = new Float32Array(ringSamples);
  private ringAt = 0;
  private floor = startingFloor;
  private mode = 0;
  private spectra: readonly (Float64Array | null)[] = [];

  constructor(
    private readonly rate: number,
    private readonly reports: Reports,
    private readonly analyser: OnsetAnalyser | null,
  ) {}

  /** True when the message carries a listening configuration. */
  static configures(message: ClockMessage): boolean {
    return (
      message.input !== undefined ||
      message.ticket !== undefined ||
      message.instrument !== undefined ||
      message.guitar !== undefined
    );
  }

  configure(message: ClockMessage): void {
    if (message.input !== undefined) this.mode = message.input;
    this.ringAt = 0;
    this.floor = startingFloor;
    this.analyser?.listen(message);
  }

  /** The user's own click sent on its own: learned as slot 50's reference at once. */
  learnOwnClick(clip: Float32Array): void {
    this.analyser?.reference(this.analyser.learn(clip));
  }

  /** A run's songs: each own click is learned before playback, so a song switch only refers to it. */
  learnSongs(songs: readonly SongConfig[]): void {
    const analyser = this.analyser;
    this.spectra = songs.map((song) => (song.clip && analyser ? analyser.learn(song.clip) : null));
  }

  /** Song `index` of the run is playing (audio thread when a setlist moves on). */
  referenceSong(index: number): void {
    const spectrum = this.spectra[index];
    if (spectrum) this.analyser?.reference(spectrum);
  }

  /** One input block (audio thread); nothing while not listening. */
  hear(frame: number, input: Float32Array): void {
    if (this.mode === 0) return;
    let energy = 0;
    for (let i = 0; i < input.length; i += 1) {
      const sample = input[i] as number;
      energy += sample * sample;
      this.ring[this.ringAt] = sample;
      this.ringAt += 1;
      if (this.ringAt === ringSamples) {
        this.ringAt = 0;
        if (this.mode === pitchMode) this.reports.post(this.ring);
      }
    }
    if (this.mode === onsetMode) this.analyser?.analyse(input, frame / this.rate);
    const rms = Math.sqrt(energy / input.length);
    this.floor += (rms - this.floor) * (rms < this.floor ? 0.05 : 0.003);
    if (frame % levelPeriod < input.length) this.reports.send(eventKind.level, frame, this.floor, rms, 0, 0);
  }
}
