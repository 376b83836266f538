// The motion view's work between the camera and the counts: frames go to the tracker in core.wasm,
// strokes are graded against the beat as it is heard while a run plays, and the frame rate is
// measured over stretches of the camera's frames.
import { instantiateCore } from "../audio/engineExports";
import { loadEngine } from "../audio/engineLoader";
import { MotionTracker, type StrokeEvent } from "../audio/motionTracker";
import { feedFrames } from "../lens/camera";
import { countStroke, gradeStroke } from "../practice/strokeGrade";
import type { AppRuntime } from "./runtime";

const stretchMs = 800;

export class MotionWatch {
  private stop: (() => void) | null = null;
  private tracker: MotionTracker | null = null;
  private stretchStart = Number.NaN;
  private stretchFrames = 0;
  /** Counts the calls of `watch`: an older call still loading the engine gives way. */
  private ticket = 0;
  /** The view turned the microphone on, so closing it turns the microphone off. */
  openedMic = false;

  constructor(private readonly app: AppRuntime) {}

  /** Watches a live video with a fresh tracker and counts, or stops watching (null). */
  async watch(video: HTMLVideoElement | null): Promise<void> {
    this.halt();
    const ticket = ++this.ticket;
    if (!video) {
      this.app.dispatch({ type: "motionCamera", on: false });
      return;
    }
    this.app.dispatch({ type: "motionCamera", on: true });
    let engine: Awaited<ReturnType<typeof loadEngine>>;
    try {
      engine = await loadEngine();
    } catch (error) {
      if (ticket === this.ticket) this.app.dispatch({ type: "motionCamera", on: false });
      throw error;
    }
    if (ticket !== this.ticket || !this.app.state().motion.camera) return;
    const tracker = new MotionTracker(instantiateCore(engine.module));
    this.tracker = tracker;
    this.stop = feedFrames(video, {
      room: (width, height) => tracker.room(width, height),
      track: (width, height, time) => {
        this.counted(time);
        const stroke = tracker.track(width, height, time);
        if (stroke) this.stroke(stroke);
      },
    });
  }

  /** A fresh tracker and counts, the camera staying on. */
  reset(): void {
    this.tracker?.reset();
    this.stretchStart = Number.NaN;
    this.app.dispatch({ type: "motionReset" });
  }

  halt(): void {
    this.stop?.();
    this.stop = null;
    this.tracker = null;
    this.stretchStart = Number.NaN;
    this.stretchFrames = 0;
  }

  private counted(time: number): void {
    if (Number.isNaN(this.stretchStart)) {
      this.stretchStart = time;
      this.stretchFrames = 0;
      return;
    }
    this.stretchFrames += 1;
    const elapsed = time - this.stretchStart;
    if (elapsed <= stretchMs) return;
    this.app.dispatch({ type: "motionFps", fps: Math.round((this.stretchFrames * 1000) / elapsed) });
    this.stretchStart = time;
    this.stretchFrames = 0;
  }

  private stroke(stroke: StrokeEvent): void {
    const { screen, motion } = this.app.state();
    const beat = screen.run ? screen.beat : null;
    // Graded only while a run plays past its count-in.
    const grade = beat && beat.bar >= 0 ? gradeStroke(stroke, this.app.studio.heardAt(beat.at), beat.span * 1000) : null;
    this.app.dispatch({ type: "motionStroke", counts: countStroke(motion.counts, grade), lane: stroke.lane });
  }
}
