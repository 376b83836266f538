// The motion tracker in core.wasm on rendered camera pictures, and the same strokes, to the bit,
// from the native build through veltano-motion.
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { expect, test } from "vitest";
import { MotionTracker, type StrokeEvent } from "../src/audio/motionTracker";
import { fingerPath, framesFile, MotionScene, type SceneShot } from "./audio/motionScene";
import { newCore } from "./audio/nodeCore";

const run = promisify(execFile);

function motionTool(): string {
  const path = process.env["VELTANO_MOTION"] ?? fileURLToPath(new URL("../../build/release/bin/veltano-motion", import.meta.url));
  if (!existsSync(path)) throw new Error(`veltano-motion not found at ${path}: run scripts/build release or set VELTANO_MOTION`);
  return path;
}

const finger = { x: 86, y: 24, width: 24, height: 40 };
const frame30 = 1000 / 30;

/** Shots one after another, each part starting `gap` ms after the one before ends. */
function joined(parts: readonly (readonly [SceneShot[], number])[]): SceneShot[] {
  const shots: SceneShot[] = [];
  for (const [part, gap] of parts) {
    const start = (shots.at(-1)?.time ?? 0) + gap - (part[0]?.time ?? 0);
    shots.push(...part.map((shot) => ({ ...shot, time: shot.time + start })));
  }
  return shots;
}

// Strokes in several lanes and frame rates, a pan, a late frame and a stroke too soon after another.
const script = joined([
  [fingerPath(finger, 0, frame30, [4, 4, 4, 0, 0]), 0],
  [fingerPath({ ...finger, x: 172 }, 0, 20, [5, 5, 5, 0, 0, 0]), frame30],
  [fingerPath({ ...finger, x: 10 }, 0, 50, [3, 3, 0, 0]), 50],
  [fingerPath(finger, 0, frame30, [4, 4, 4, 4, 0]).map((shot, k) => ({ ...shot, panY: k >= 3 ? 4 * (k - 2) : 0 })), frame30],
  [fingerPath(finger, 0, frame30, [0, 4, 4]), frame30],
  [fingerPath(finger, 0, frame30, [4, 0, 0]), 250],
  [fingerPath({ ...finger, x: 120 }, 0, 20, [4, 4, 4, 0, 4, 4, 4, 0, 0]), 20],
]);

function wasmStrokes(scene: MotionScene, shots: readonly SceneShot[]): StrokeEvent[] {
  const tracker = new MotionTracker(newCore());
  return shots.flatMap((shot) => tracker.frame(scene.render(shot), scene.width, scene.height, shot.time) ?? []);
}

test("core.wasm counts the scripted strokes in their lanes", () => {
  const strokes = wasmStrokes(new MotionScene(224, 126), script);
  // The pan cancels its stroke, the late frame loses one, and the stroke 80 ms after another is ignored.
  expect(strokes.map((stroke) => stroke.lane)).toEqual([3, 6, 0, 4]);
  expect(strokes.map((stroke) => Math.round(stroke.resolution))).toEqual([33, 20, 50, 20]);
});

test("a fresh tracker after reset forgets the last counted stroke", () => {
  const scene = new MotionScene(224, 126);
  const tracker = new MotionTracker(newCore());
  const first = fingerPath(finger, 0, 20, [4, 4, 4, 0]);
  const soon = fingerPath(finger, 100, 20, [4, 4, 4, 0]);
  const counted = (shots: SceneShot[]) => shots.filter((shot) => tracker.frame(scene.render(shot), 224, 126, shot.time)).length;
  expect(counted(first)).toBe(1);
  tracker.reset();
  expect(counted(soon)).toBe(1);
});

test("the native build counts the same strokes as core.wasm", async () => {
  const folder = await mkdtemp(join(tmpdir(), "veltano-motion-"));
  try {
    const shots = [...script, ...fingerPath(finger, 20000, 1000 / 60, [3, 3, 3, 0])];
    for (const [width, height] of [
      [224, 126],
      [126, 224],
      [160, 120],
    ] as const) {
      const scene = new MotionScene(width, height);
      const file = join(folder, `${width}x${height}.frames`);
      await writeFile(file, framesFile(scene, shots));
      const { stdout } = await run(motionTool(), ["--in", file], { maxBuffer: 1 << 20 });
      const native = JSON.parse(stdout) as { frames: number; strokes: [number, number, number][] };
      const strokes = wasmStrokes(scene, shots);
      expect(native.frames).toBe(shots.length);
      expect(strokes.length).toBeGreaterThan(0);
      expect(native.strokes).toEqual(strokes.map((s) => [s.lane, s.at, s.resolution]));
    }
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
