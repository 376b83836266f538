// The practice side of a run, following the audio controller's notifications: one graded segment
// per run or setlist item, the adaptive trainer, the notes a play-back exercise carries into its
// answer, and every heard note graded as it comes.
import type { Beat } from "../audio/beat";
import type { Studio, StudioUpdate } from "../audio/studio";
import type { Pattern } from "../model/pattern";
import { AdaptiveTrainer, inputUncertain } from "../practice/adaptiveTrainer";
import type { PastSession } from "../practice/coach";
import { carriedNotes } from "../practice/echoPlan";
import { segmentEnding } from "../practice/ending";
import type { Hit } from "../practice/grading";
import { PracticeSegment, type SessionResult } from "../practice/segment";

/** What the application hears: the controller's news, with graded notes, new tempos and item results. */
export type SessionUpdate =
  | Exclude<StudioUpdate, { readonly type: "run" | "songEnd" | "song" | "stop" }>
  /** The setlist moved to `song`; `result` is the practice result of the item it left. */
  | { readonly type: "song"; readonly song: number; readonly result: SessionResult | null }
  /** A graded note's live offset. */
  | ({ readonly type: "hit" } & Hit)
  /** The adaptive trainer's new tempo for the playing pattern. */
  | { readonly type: "adapt"; readonly bpm: number };

export class PracticeSession {
  /** Grading of the current segment (the run, or the setlist item playing); null when stopped. */
  practice: PracticeSegment | null = null;
  /** The adaptive tempo trainer of the segment, in adaptive mode outside setlists. */
  adaptive: AdaptiveTrainer | null = null;
  /** A play-back exercise plays: its example gives no live feedback, its answer takes the notes just before it. */
  echo = false;
  /** The item a setlist just left: its result and its last notes. */
  private left: { readonly result: SessionResult | null; readonly recent: readonly number[] } | null = null;

  constructor(
    private readonly studio: Studio,
    private readonly updates: (update: SessionUpdate) => void,
  ) {}

  /** The practice result of the current segment, ended at `end`; null when nothing plays. */
  result(end: number = this.studio.now() - this.studio.latency(), recent: readonly PastSession[] = []): SessionResult | null {
    const segment = this.practice;
    const playing = this.studio.playing;
    if (!segment || !playing) return null;
    const room = this.studio.listening;
    const ending = segmentEnding({
      dropped: this.studio.dropped,
      noisy: room.noisy,
      source: room.source,
      heard: segment.tracker.heard,
      listen: room.listen,
      mode: playing.mode,
    });
    return segment.result(end, ending, recent);
  }

  /** Every notification of the audio controller, in its order. */
  take(update: StudioUpdate): void {
    switch (update.type) {
      case "run":
        this.echo = update.echo;
        return this.segment(update.pattern);
      case "stop":
        this.practice = null;
        this.adaptive = null;
        this.echo = false;
        return;
      case "songEnd":
        this.left = { result: this.result(update.at), recent: this.practice?.tracker.recent ?? [] };
        return;
      case "song": {
        const left = this.left;
        this.left = null;
        const next = this.studio.program?.[update.song];
        if (next) {
          this.segment(next);
          if (this.echo) for (const t of carriedNotes(left?.recent ?? [], update.at, next)) this.practice?.note(t);
        }
        return this.updates({ type: "song", song: update.song, result: left?.result ?? null });
      }
      case "beat": {
        const playing = this.studio.playing;
        if (playing) {
          const trainer = this.studio.backing ? null : this.adaptive;
          if (trainer && update.bar >= 0) this.adapt(trainer, playing, update);
          this.practice?.beat(playing, update, trainer ?? undefined);
        }
        return this.updates(update);
      }
      case "note": {
        this.updates(update);
        const hit = this.practice?.note(update.time);
        // The example of a play-back exercise is for listening.
        if (hit && !(this.echo && this.studio.song === 0)) this.updates({ type: "hit", ...hit });
        return;
      }
      default:
        return this.updates(update);
    }
  }

  private segment(p: Pattern): void {
    this.practice = new PracticeSegment(p);
    this.adaptive = p.mode === "adaptive" && !this.studio.program ? new AdaptiveTrainer() : null;
  }

  /** The trainer judges a window; a new tempo is asked for while it can still hold from the bar it names. */
  private adapt(trainer: AdaptiveTrainer, playing: Pattern, beat: Beat): void {
    const segment = this.practice;
    if (!segment) return;
    const room = this.studio.listening;
    const uncertain = inputUncertain({ lost: this.studio.dropped, heard: segment.tracker.heard, noisyMicrophone: room.listen === 1 && room.noisy });
    const verdict = trainer.sample(playing, beat, segment.tracker.targets, segment.tracker.notes, uncertain);
    if (!verdict || verdict.bpm === playing.bpm) return;
    if ((playing.end === 0 || verdict.applyAt < playing.end) && this.studio.now() < beat.at + beat.span) this.updates({ type: "adapt", bpm: verdict.bpm });
  }
}
