// The song and setlist clock of the processor: configures songs into the engine module, renders the
// click of each quantum in pieces, reports steps and moves a setlist on to its next song.
import { builtInSlots, loadSong, outputFrames, ownClickSlot, slotSamples, type CoreExports } from "../engineExports";
import { eventKind } from "../engineEvents";
import type { SongConfig } from "../messages";
import type { Reports } from "./reports";

// One step per piece even at the shortest step the engine allows.
const pieceFrames = 128;
const ownClickAt = ownClickSlot * slotSamples;

export class SongClock {
  /** Playing: a start enabled it; a stop or the end disabled it. */
  enabled = false;
  private readonly pcm: Float32Array;
  private readonly bank: Float32Array;
  private program: readonly SongConfig[] | null = null;
  private song = 0;
  private level = 1;

  /** `configured` hears which song of the run was set up (for that song's own-click reference). */
  constructor(
    private readonly core: CoreExports,
    private readonly rate: number,
    samples: Float32Array,
    private readonly reports: Reports,
    private readonly configured: (index: number) => void,
  ) {
    this.pcm = new Float32Array(core.memory.buffer, core.pcm(), outputFrames);
    this.bank = new Float32Array(core.memory.buffer, core.bank(), (ownClickSlot + 1) * slotSamples);
    this.bank.set(samples.subarray(0, builtInSlots * slotSamples));
    core.reset(rate);
  }

  /** A new run: the setlist's first song, or the single song. */
  begin(first: SongConfig, program: readonly SongConfig[] | null): void {
    this.core.reset(this.rate);
    this.enabled = true;
    this.program = program;
    this.song = 0;
    this.configure(first, true);
    this.configured(0);
  }

  /** A live change of the running song, applied at its next step. */
  change(song: SongConfig): void {
    if (this.enabled) this.configure(song, false);
  }

  /** Switches a playing setlist to song `index` now, from its beginning. */
  jump(index: number, frame: number): void {
    if (this.program && Number.isInteger(index) && index >= 0 && index < this.program.length) {
      this.switchSong(index, false, frame);
    }
  }

  halt(): void {
    this.enabled = false;
    this.program = null;
  }

  loadOwnClick(clip: Float32Array): void {
    const length = Math.min(clip.length, slotSamples);
    this.bank.set(clip.subarray(0, length), ownClickAt);
    this.bank.fill(0, ownClickAt + length, ownClickAt + slotSamples);
  }

  /**
   * Renders the click of one quantum from frame `start` on (audio thread); the frame at which the
   * run's last song ended, or -1 while it plays on.
   */
  render(frame: number, click: Float32Array, start: number): number {
    const length = click.length;
    if (!this.enabled || frame + length <= start) {
      click.fill(0);
      return -1;
    }
    const core = this.core;
    const pcm = this.pcm;
    let position = Math.max(0, start - frame);
    click.fill(0, 0, position);
    while (position < length) {
      const rendered = core.render(Math.min(pieceFrames, length - position));
      const level = this.level;
      for (let i = 0; i < rendered; i += 1) click[position + i] = (pcm[i] as number) * level;
      const offset = core.offset();
      if (offset >= 0) {
        const at = frame + position + offset;
        this.reports.send(eventKind.step, at, core.bar(), core.beat(), core.span() / this.rate, core.bpm() / 10);
      }
      position += rendered;
      if (core.done() === 0) continue;
      if (this.program && this.song + 1 < this.program.length) {
        this.switchSong(this.song + 1, true, frame + position);
        continue;
      }
      click.fill(0, position);
      return frame + position;
    }
    return -1;
  }

  /** `starting`: the song begins now, so slot 50 holds its clip or nothing (never an earlier song's). */
  private configure(song: SongConfig, starting: boolean): void {
    if (song.clip) this.loadOwnClick(song.clip);
    else if (starting) this.bank.fill(0, ownClickAt, ownClickAt + slotSamples);
    loadSong(this.core, song);
    // The engine multiplies in single precision; so does this.
    this.level = Math.fround(song.level ?? 1);
  }

  private switchSong(index: number, continuing: boolean, frame: number): void {
    const song = this.program?.[index];
    if (!song) return;
    this.song = index;
    if (continuing) this.core.advance_song();
    else this.core.reset(this.rate);
    this.configure(song, true);
    this.configured(index);
    this.reports.send(eventKind.song, frame, index, 0, 0, 0);
  }
}
