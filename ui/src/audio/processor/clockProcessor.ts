// The logic of the audio-thread processor "veltano-clock", free of worklet globals so that it also
// runs in Node: takes the interface's messages between quanta and renders each quantum through its
// three parts, the song clock, the backing track and the microphone input. Everything `process`
// touches exists before playback.
import type { CoreExports } from "../engineExports";
import { eventKind } from "../engineEvents";
import type { ClockMessage, SongConfig } from "../messages";
import { BackingMix } from "./backingMix";
import { MicrophoneInput } from "./microphoneInput";
import { OnsetAnalysis } from "./onsetAnalysis";
import { Reports, type Post } from "./reports";
import { SongClock } from "./songClock";

export class ClockProcessor {
  private readonly reports: Reports;
  private readonly songs: SongClock;
  private readonly backing = new BackingMix();
  private readonly input: MicrophoneInput;
  private start = 0;
  private paired = false;
  private previousFrame = -1;
  private nextFrame = 0;

  constructor(
    private readonly core: CoreExports,
    private readonly rate: number,
    samples: Float32Array,
    post: Post,
  ) {
    this.reports = new Reports(rate, post);
    this.songs = new SongClock(core, rate, samples, this.reports, (index) => this.input.referenceSong(index));
    // After the song clock, which fills the bank the analyser learns its references from.
    this.input = new MicrophoneInput(rate, this.reports, new OnsetAnalysis(core, rate));
  }

  /** One message from the interface, handled between quanta. */
  handle(message: ClockMessage): void {
    if (message.stop) this.halt();
    if (message.jump !== undefined && this.owns(message.run)) this.songs.jump(message.jump, this.nextFrame);
    if (message.phase !== undefined && this.owns(message.run) && this.paired && Number.isFinite(message.phase)) {
      this.core.phase(message.phase);
    }
    if (message.samples) {
      this.songs.loadOwnClick(message.samples);
      this.input.learnOwnClick();
    }
    this.input.configure(message, this.nextFrame / this.rate);
    if (message.grid && message.rows && message.map && message.arm) {
      const song: SongConfig = { grid: message.grid, rows: message.rows, map: message.map, arm: message.arm };
      if (message.run) this.begin(message, { ...song, clip: message.clip });
      else this.songs.change(song);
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
    const songsEnded = this.songs.render(frame, click, this.start);
    if (songsEnded >= 0) this.finish(songsEnded);
    if (music) {
      const trackEnded = this.backing.mix(frame, click, music, this.start);
      if (trackEnded >= 0) this.finish(trackEnded);
    }
    if (input) this.input.hear(frame, input);
  }

  private owns(run: number | undefined): boolean {
    return this.songs.enabled && run === this.reports.run;
  }

  private begin(message: ClockMessage, single: SongConfig): void {
    const program = message.program && message.program.length > 0 ? message.program : null;
    const songs = program ?? [single];
    this.input.learnSongs(songs, (clip) => this.songs.loadOwnClick(clip));
    this.reports.run = message.run ?? 0;
    this.start = Math.round((message.start ?? 0) * this.rate);
    this.paired = message.paired ?? false;
    this.backing.begin(message.backing ?? null);
    this.songs.begin(songs[0] as SongConfig, program);
  }

  private halt(): void {
    this.songs.halt();
    this.reports.run = 0;
    this.backing.drop();
  }

  private finish(frame: number): void {
    this.reports.send(eventKind.end, frame, 0, 0, 0, 0);
    this.halt();
  }
}
