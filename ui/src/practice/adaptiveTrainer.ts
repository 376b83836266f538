// Adaptive tempo: the run is cut into windows of `every` bars; once a window's last notes can no
// longer arrive it is scored on its own, and the score moves the tempo for the bar after next.
import { barAt, roundTempo, type Pattern } from "../model/pattern";
import { batch } from "./batch";
import { summarise } from "./summary";
import { Tally } from "./tally";
import { stepLevel, type StepEvent, type Target } from "./target";
import { tempoStep } from "./tempoStep";
import type { RetainedWindow } from "./tracker";

export interface Verdict {
  readonly score: number | null;
  /** First and last bar of the window. */
  readonly from: number;
  readonly to: number;
  readonly targets: number;
  readonly hits: number;
  /** The bar from which the new tempo holds. */
  readonly applyAt: number;
  readonly bpm: number;
}

interface OpenWindow {
  readonly left: number;
  /** Index of its first target among the tracker's waiting targets. */
  first: number;
  readonly bar: number;
}

interface ClosedWindow extends OpenWindow {
  readonly right: number;
  /** One past its last target. */
  end: number;
  readonly ready: number;
  readonly uncertain: boolean;
}

const edgeLead = 0.2;
const settle = 0.15;
const perfect = 98;

const ignore = () => undefined;

export class AdaptiveTrainer implements RetainedWindow {
  private every: number | null = null;
  private open: OpenWindow | null = null;
  private closed: ClosedWindow[] = [];
  private streak = 0;
  /** Index of the first note not yet scored. */
  private cursor = 0;

  /** A graded beat, before the tracker commits and before this beat's targets are added. */
  sample(pattern: Pattern, step: StepEvent, targets: readonly Target[], notes: readonly number[], uncertain: boolean): Verdict | null {
    if (pattern.every !== this.every) {
      this.every = pattern.every;
      this.open = null;
      this.closed = [];
      this.streak = 0;
    }
    if (step.beat === 0) this.turnBar(pattern, step, targets, uncertain);
    if (step.beat !== barAt(pattern, step.bar, step.beat).n - 1) return null;
    const oldest = this.closed[0];
    if (!oldest || step.at < oldest.ready) return null;
    this.closed.shift();
    return this.judge(pattern, step, oldest, targets, notes, uncertain);
  }

  private turnBar(pattern: Pattern, step: StepEvent, targets: readonly Target[], uncertain: boolean): void {
    const open = this.open;
    if (open && step.bar - open.bar >= pattern.every) {
      const last = targets[targets.length - 1];
      const hasTargets = targets.length > open.first && last !== undefined;
      // A note played early for the new bar's first step belongs to the new window.
      const lead = hasTargets && stepLevel(pattern, step.bar, 0) !== 0 ? Math.min(edgeLead, (step.at - last.at) / 2) : 0;
      const right = step.at - lead;
      this.closed.push({ ...open, right, end: targets.length, ready: step.at + settle, uncertain });
      this.open = { left: right, first: targets.length, bar: step.bar };
    }
    this.open ??= { left: step.at - edgeLead, first: targets.length, bar: step.bar };
  }

  private judge(pattern: Pattern, step: StepEvent, window: ClosedWindow, targets: readonly Target[], notes: readonly number[], uncertain: boolean): Verdict {
    const inside: number[] = [];
    let k = this.cursor;
    for (; k < notes.length && (notes[k] as number) < window.right; k += 1) if ((notes[k] as number) >= window.left) inside.push(notes[k] as number);
    this.cursor = k;
    const own = targets.slice(window.first, window.end);
    const tally = new Tally(ignore, Infinity);
    batch(own, inside, window.right, tally);
    const { score, played } = summarise(tally, uncertain || window.uncertain);
    this.streak = score !== null && score >= perfect ? this.streak + 1 : 0;
    const change = tempoStep(score, this.streak);
    if (change !== 0) this.streak = 0;
    const tempo = pattern.bpm;
    const bpm = change > 0 ? Math.max(tempo, Math.min(pattern.limit, tempo + change)) : tempo + change;
    const every = this.every ?? pattern.every;
    return { score, from: window.bar, to: window.bar + every - 1, targets: own.length, hits: played, applyAt: step.bar + 1, bpm: roundTempo(bpm) };
  }

  /** Oldest pending window's left edge: the tracker keeps what lies after it. */
  get retainedFrom(): number {
    return (this.closed[0] ?? this.open)?.left ?? Infinity;
  }

  get retainedIndex(): number {
    return (this.closed[0] ?? this.open)?.first ?? Infinity;
  }

  /** The tracker committed this many of its oldest targets and notes: they left the windows' reach. */
  left(targets: number, notes: number): void {
    for (const window of this.closed) {
      window.first -= targets;
      window.end -= targets;
    }
    if (this.open) this.open.first -= targets;
    this.cursor = Math.max(0, this.cursor - notes);
  }
}

export interface InputState {
  /** The native player lost events. */
  readonly lost: boolean;
  /** Notes heard in the segment so far. */
  readonly heard: number;
  /** The microphone is the input and it is noisy. */
  readonly noisyMicrophone: boolean;
}

/** A window judged under these conditions would score the input's faults, not the player's. */
export function inputUncertain(state: InputState): boolean {
  return state.lost || state.heard === 0 || state.noisyMicrophone;
}
