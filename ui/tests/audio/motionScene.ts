// Camera pictures for the motion tracker's tests: a textured background (fixed grain over coarse
// patches) and textured fingers that carry their grain with them, seen by a camera that may pan.
import { seededRandom } from "../seededRandom";

export interface SceneFinger {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

export interface SceneShot {
  readonly time: number;
  readonly fingers: readonly SceneFinger[];
  readonly panX?: number;
  readonly panY?: number;
}

const side = 512;

export class MotionScene {
  private readonly ground: Uint8Array;
  private readonly skin: Uint8Array;

  constructor(readonly width: number, readonly height: number, seed = 5) {
    const random = seededRandom(seed);
    const patches = Array.from({ length: (side / 8) * (side / 8) }, () => Math.floor(random() * 60));
    this.ground = Uint8Array.from({ length: side * side }, (_, i) => {
      const x = i % side;
      const y = Math.floor(i / side);
      return 50 + Math.floor(random() * 56) + (patches[(y >> 3) * (side / 8) + (x >> 3)] ?? 0);
    });
    this.skin = Uint8Array.from({ length: side * side }, (_, i) => 150 + Math.floor(random() * 48) - (Math.floor(i / side) % 9 === 4 ? 40 : 0));
  }

  render(shot: SceneShot): Uint8ClampedArray {
    const { width, height } = this;
    const rgba = new Uint8ClampedArray(width * height * 4);
    const panX = shot.panX ?? 0;
    const panY = shot.panY ?? 0;
    for (let y = 0; y < height; y += 1) {
      for (let x = 0; x < width; x += 1) {
        const bx = x + panX + 128;
        const by = y - panY + 128;
        const finger = shot.fingers.find((f) => x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height);
        const p = 4 * (y * width + x);
        if (finger) {
          const v = this.skin[(y - finger.y) * side + (x - finger.x)] ?? 0;
          rgba[p] = v + 40;
          rgba[p + 1] = v;
          rgba[p + 2] = v - 30;
        } else {
          const v = this.ground[by * side + bx] ?? 0;
          rgba[p] = v - 10;
          rgba[p + 1] = v;
          rgba[p + 2] = v + 15;
        }
        rgba[p + 3] = 255;
      }
    }
    return rgba;
  }
}

/** A finger at (x, y) moved down by each step (negative: up), one shot every `interval` ms from `time`. */
export function fingerPath(start: SceneFinger, time: number, interval: number, steps: readonly number[]): SceneShot[] {
  const shots: SceneShot[] = [{ time, fingers: [start] }];
  let y = start.y;
  steps.forEach((step, k) => {
    y += step;
    shots.push({ time: time + (k + 1) * interval, fingers: [{ ...start, y }] });
  });
  return shots;
}

/** Frames as veltano-motion reads them: int32 width and height, float64 time, then RGBA, per frame. */
export function framesFile(scene: MotionScene, shots: readonly SceneShot[]): Uint8Array {
  const pixels = scene.width * scene.height * 4;
  const bytes = new Uint8Array(shots.length * (16 + pixels));
  const view = new DataView(bytes.buffer);
  shots.forEach((shot, k) => {
    const at = k * (16 + pixels);
    view.setInt32(at, scene.width, true);
    view.setInt32(at + 4, scene.height, true);
    view.setFloat64(at + 8, shot.time, true);
    bytes.set(scene.render(shot), at + 16);
  });
  return bytes;
}
