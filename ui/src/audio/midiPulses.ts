// The MIDI clock computed by the page, for runs the native player does not drive: 24 pulses per
// quarter note from every step, placed on the page's clock and handed to the connection's output.
import type { Pattern } from "../model/pattern";
import { beatTiming } from "../model/beatTiming";
import type { Beat } from "./beat";
import type { MidiOutput } from "./studioServices";

/** The output of the open MIDI connection. */
export interface PulseTarget {
  readonly session: number;
  send(data: number[], time?: number): void;
  clear(): void;
}

export interface PulseClocks {
  /** The page's clock in milliseconds (MIDI time stamps). */
  page(): number;
  /** The playing host's clock in seconds (step times). */
  host(): number;
}

const midiStart = 0xfa;
const midiStop = 0xfc;

export class MidiPulses implements MidiOutput {
  /** The run follows an outside MIDI clock: no clock goes back out; its stop ends it. */
  following = false;
  /** How far into the next step its first pulse falls, in pulses. */
  private phase = 0;

  constructor(
    private readonly target: () => PulseTarget | null,
    private readonly clocks: PulseClocks,
    /** Calibrating: nothing goes out. */
    private readonly calibrating: () => boolean,
  ) {}

  get session(): number | null {
    return this.quiet() ? null : (this.target()?.session ?? null);
  }

  send(status: number): void {
    const quiet = this.quiet();
    if (status === midiStop) this.following = false;
    if (quiet) return;
    if (status === midiStart) this.phase = 0;
    this.target()?.send([status]);
  }

  private quiet(): boolean {
    return this.following || this.calibrating();
  }

  clear(): void {
    this.phase = 0;
    this.target()?.clear();
  }

  song(): void {
    this.phase = 0;
  }

  beat(beat: Beat, playing: Pattern | null = null): void {
    const target = this.target();
    if (!target || this.quiet()) return;
    // Where the map changes the tempo inside the step, each pulse follows the tempo in force up to it.
    const timing = playing ? beatTiming(playing, beat.bar, beat.beat, beat.bpm) : null;
    const pulses = timing ? 96 / timing.den : Math.round(((beat.span * beat.bpm) / 60) * 48) / 2;
    if (!(pulses > 0)) return;
    const start = this.clocks.page() + (beat.at - this.clocks.host()) * 1000;
    const offset = (k: number) => 1000 * (timing ? timing.elapsed(k / pulses) : (beat.span * k) / pulses);
    for (let k = this.phase; k < pulses; k++) target.send([0xf8], start + offset(k));
    this.phase = (this.phase + Math.ceil(pulses) - pulses) % 1;
  }
}
