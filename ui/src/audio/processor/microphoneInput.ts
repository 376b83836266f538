// The microphone input of the processor: the 4096-sample frame buffer (posted whole in pitch
// mode), the noise floor and its level reports, and the onset analysis in onset mode.
import { eventKind } from "../engineEvents";
import { pitchFrameSamples as frameSamples } from "../engineExports";
import type { ClockMessage, SongConfig } from "../messages";
import type { OnsetAnalysis } from "./onsetAnalysis";
import type { Reports } from "./reports";

const levelPeriod = 16384;
const startingFloor = 0.002;
const onsetMode = 1;
const pitchMode = 2;

export class MicrophoneInput {
  private readonly frame = new Float32Array(frameSamples);
  private frameAt = 0;
  private floor = startingFloor;
  private mode = 0;
  private ticket = 0;
  private references: readonly (Float32Array | null)[] = [];

  constructor(
    private readonly rate: number,
    private readonly reports: Reports,
    private readonly analysis: OnsetAnalysis,
  ) {}

  /** A listening configuration (a message with `input`), at audio time `now`. */
  configure(message: ClockMessage, now: number): void {
    if (message.input === undefined) return;
    this.mode = message.input;
    if (message.ticket !== undefined) this.ticket = message.ticket;
    this.frameAt = 0;
    this.floor = startingFloor;
    this.analysis.listen(message.instrument, this.ticket, now);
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
    if (this.mode === onsetMode) this.analysis.analyse(input, frame / this.rate, this.reports.post);
    this.floor += (rms - this.floor) * (rms < this.floor ? 0.05 : 0.003);
    if (frame % levelPeriod < input.length) this.reports.send(eventKind.level, frame, this.floor, rms, 0, 0);
  }
}
