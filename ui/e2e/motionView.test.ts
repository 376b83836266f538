// The motion view in real Chromium: a fake camera plays a generated video of a finger striking on,
// before and after the beats of 120 BPM, and a run of the metronome started in step with the video
// counts and grades the strokes; the stored record carries the counts of the video's script.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, expect, test } from "vitest";
import { openFrame } from "./frameSession";
import { audit, settle } from "./looks";
import { fileSession } from "./session";
import { seededRandom } from "../tests/seededRandom";

const width = 224;
const height = 126;
const fps = 30;
const bpm = 120;
const beatFrames = (fps * 60) / bpm;
const loopBeats = 8;
const loopFrames = loopBeats * beatFrames;
// Loop beats 1..6 have a stroke ending this many frames from the beat (±5 frames = ±167 ms).
const script: readonly (readonly [number, number])[] = [
  [1, 0],
  [2, -5],
  [3, 0],
  [4, 5],
  [5, 0],
  [6, -5],
];
const expected = { strokes: 6, early: 2, center: 3, late: 1 };

// The finger's drop in pixels at each frame: three frames of 4 px down ending at the stroke's
// frame, one still frame, then two of 6 px back up.
function drops(): number[] {
  const drop = new Array<number>(loopFrames).fill(0);
  for (const [beat, shift] of script) {
    const end = beat * beatFrames + shift;
    const path = [4, 8, 12, 12, 6, 0];
    path.forEach((value, k) => {
      drop[end - 2 + k] = value;
    });
  }
  return drop;
}

// Grey video: textured background, a textured finger, and the frame's number as 8 bits in row 0,
// which the tracker never reads.
function video(): Buffer {
  const random = seededRandom(9);
  const ground = Uint8Array.from({ length: width * height }, () => 40 + Math.floor(random() * 150));
  const skin = Uint8Array.from({ length: 24 * 40 }, (_, i) => 120 + Math.floor(random() * 100) - (Math.floor(i / 24) % 9 === 4 ? 50 : 0));
  const header = Buffer.from(`YUV4MPEG2 W${width} H${height} F${fps}:1 Ip A1:1 C420jpeg\n`);
  const chroma = Buffer.alloc((width / 2) * (height / 2) * 2, 128);
  const frames: Buffer[] = [header];
  drops().forEach((drop, index) => {
    const luma = Buffer.from(ground);
    for (let y = 0; y < 40; y += 1) for (let x = 0; x < 24; x += 1) luma[(20 + drop + y) * width + 86 + x] = skin[y * 24 + x] ?? 0;
    for (let bit = 0; bit < 8; bit += 1) luma.fill((index >> bit) & 1 ? 235 : 16, bit * 28, bit * 28 + 28);
    frames.push(Buffer.from("FRAME\n"), luma, chroma);
  });
  return Buffer.concat(frames);
}

const folder = mkdtempSync(join(tmpdir(), "veltano-motion-"));
const file = join(folder, "strokes.y4m");
writeFileSync(file, video());
afterAll(() => rmSync(folder, { recursive: true, force: true }));
const SHOTS = join(process.cwd(), "test-results", "motion");
mkdirSync(SHOTS, { recursive: true });
const FACES = ["16px Figtree", "16px 'EB Garamond'", "40px 'Bodoni Moda'"];

const session = fileSession("sources", {
  args: ["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream", `--use-file-for-fake-video-capture=${file}`, "--autoplay-policy=no-user-gesture-required"],
});

declare global {
  interface Window {
    /** The capture time (ms) at which the video's loop began, read from a presented frame whose number lies in [from, to]. */
    loopStart(from: number, to: number): Promise<number>;
  }
}

// Reads presented frames' numbers (row 0) and capture times from the view's own video element.
function frameClock([frameMs, loopFrames]: readonly [number, number]) {
  window.loopStart = (from, to) =>
    new Promise((resolve) => {
      const video = document.querySelector<HTMLVideoElement>(".camera-view video");
      if (!video) throw new Error("no camera");
      const canvas = document.createElement("canvas");
      canvas.width = video.videoWidth;
      canvas.height = video.videoHeight;
      const drawing = canvas.getContext("2d", { willReadFrequently: true });
      const look = (now: number, metadata: { captureTime?: number; presentationTime?: number }) => {
        drawing?.drawImage(video, 0, 0);
        const row = drawing?.getImageData(0, 0, video.videoWidth, 1).data;
        let index = 0;
        for (let bit = 0; bit < 8; bit += 1) if ((row?.[4 * (bit * 28 + 14)] ?? 0) > 128) index |= 1 << bit;
        const at = metadata.captureTime ?? metadata.presentationTime ?? now;
        if (index >= from && index <= to) resolve(at - (index % loopFrames) * frameMs);
        else video.requestVideoFrameCallback(look);
      };
      video.requestVideoFrameCallback(look);
    });
}

async function openMotion(page: Page): Promise<void> {
  await page.click(".tabs .tab:has-text('Practice')");
  await page.getByRole("button", { name: "Hand motion" }).click();
  await page.waitForSelector(".motion-panel");
}

const count = (page: Page, name: string) => page.locator(`[data-count='${name}']`).textContent();
const dialog = (page: Page) => page.getByRole("dialog");

async function cameraOn(page: Page): Promise<void> {
  await dialog(page).getByRole("button", { name: "Camera", exact: true }).click();
  await expect.poll(() => count(page, "fps"), { timeout: 15_000 }).toMatch(/^\d+$/);
}

// Every camera stream the page opens is kept, to see whether the view lets it go.
function keepStreams() {
  const streams: MediaStream[] = [];
  (window as unknown as { streams: MediaStream[] }).streams = streams;
  const open = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
  navigator.mediaDevices.getUserMedia = async (constraints) => {
    const stream = await open(constraints);
    streams.push(stream);
    return stream;
  };
}
const liveCameras = (page: Page) =>
  page.evaluate(() => (window as unknown as { streams: MediaStream[] }).streams.flatMap((s) => s.getVideoTracks()).filter((t) => t.readyState === "live").length);

test.each([
  ["Ivory", 375, 550],
  ["Ivory", 1920, 1080],
  ["Night", 375, 550],
  ["Night", 1920, 1080],
] as const)("the view in %s at %s × %s fits, shows the camera and passes the audit", async (theme, width, height) => {
  const page = await openFrame(session, { theme, width, height });
  await openMotion(page);
  await cameraOn(page);
  await settle(page, FACES);
  await page.screenshot({ path: join(SHOTS, `motion-${width}x${height}-${theme}.png`) });
  expect(await audit(page, ".dialog")).toEqual([]);
  expect(await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)).toBe(0);
  const box = await page.locator(".dialog").boundingBox();
  expect((box?.x ?? -1) >= 0 && (box?.width ?? Infinity) <= width).toBe(true);
  await page.close();
});

test("the view works from the keyboard, and closing it stops the run silently, the microphone it opened and the camera", async () => {
  const page = await openFrame(session);
  await page.addInitScript(keepStreams);
  await page.reload();
  await page.waitForFunction(() => "app" in window);
  await openMotion(page);
  const camera = dialog(page).getByRole("button", { name: "Camera", exact: true });
  // The dialog focuses its first control; Tab walks on to the camera button.
  await expect.poll(() => page.evaluate(() => document.activeElement?.closest(".dialog") !== null)).toBe(true);
  while (!(await camera.evaluate((button) => button === document.activeElement))) await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  await expect.poll(() => count(page, "fps"), { timeout: 15_000 }).toMatch(/^\d+$/);
  expect(await camera.getAttribute("aria-pressed")).toBe("true");
  expect(await dialog(page).getByRole("button", { name: "Clear" }).isDisabled()).toBe(false);
  await dialog(page).getByLabel("Listen & analyze").focus();
  await page.keyboard.press("Space");
  await page.waitForFunction(() => window.app.listening.mic === 1);
  await dialog(page).getByRole("button", { name: "Start", exact: true }).focus();
  await page.keyboard.press("Enter");
  // Past two seconds, so the run is long enough to keep.
  await page.waitForFunction(() => (window.app.screen.beat?.bar ?? -1) >= 1 && (window.app.screen.beat?.beat ?? 0) >= 1, undefined, { timeout: 15_000 });
  const before = await page.evaluate(() => window.app.practice.history.length);
  await page.keyboard.press("Escape");
  await page.waitForFunction(() => window.app.screen.dialog === null && !window.app.screen.run);
  await expect.poll(() => page.evaluate(() => window.app.listening.mic)).toBe(0);
  expect(await liveCameras(page)).toBe(0);
  // Recorded silently: the record is kept, no result dialog opens.
  await expect.poll(() => page.evaluate(() => window.app.practice.history.length), { timeout: 10_000 }).toBe(before + 1);
  expect(await page.evaluate(() => window.app.screen.dialog)).toBeNull();
  await page.close();
});

test("a hidden page closes the camera", async () => {
  const page = await openFrame(session);
  await page.addInitScript(keepStreams);
  await page.reload();
  await page.waitForFunction(() => "app" in window);
  await openMotion(page);
  await cameraOn(page);
  expect(await liveCameras(page)).toBe(1);
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await expect.poll(() => liveCameras(page)).toBe(0);
  expect(await dialog(page).getByRole("button", { name: "Camera", exact: true }).getAttribute("aria-pressed")).toBe("false");
  expect(await count(page, "fps")).toBe("—");
  await page.close();
});

test("strokes of the video are counted and graded against a run started in step with it", async () => {
  const page = await openFrame(session);
  await page.evaluate(frameClock, [1000 / fps, loopFrames] as const);
  await page.evaluate((bpm) => window.app.setTempo(bpm), bpm);
  await openMotion(page);
  expect(await page.locator("#dialog-title").textContent()).toBe("Hand motion");
  expect(await page.locator(".motion-help").textContent()).toBe(
    "Keep the camera still, facing your fingertips from the side. Motion is estimated on this device, excluded from scoring and never saved as video.",
  );
  expect(await count(page, "fps")).toBe("—");
  // Listening keeps the audio context awake, so its origin holds from now to the run.
  await page.getByRole("dialog").getByLabel("Listen & analyze").check();
  await page.waitForFunction(() => window.app.listening.mic === 1);
  await page.getByRole("dialog").getByRole("button", { name: "Camera", exact: true }).click();
  await expect.poll(() => count(page, "fps"), { timeout: 15_000 }).toMatch(/^\d+$/);
  expect(Number(await count(page, "fps"))).toBeGreaterThanOrEqual(25);

  // Started in the loop's quiet end (after its last stroke), the run's first beat is heard where
  // the next loop begins. The fake camera repeats a frame where its file loops, so the strokes come
  // a frame (33 ms) late, inside the 55 ms tolerance.
  const loopMs = (loopFrames * 1000) / fps;
  const quiet = [7 * beatFrames - 8, 7 * beatFrames - 4] as const;
  const started = await page.evaluate(
    async ({ loopMs, quiet }) => {
      const begun = await window.loopStart(quiet[0], quiet[1]);
      const studio = window.app.studio;
      const offset = (begun + loopMs - studio.heardAt(0)) / 1000 - studio.now();
      return window.app.start(undefined, { offset });
    },
    { loopMs, quiet },
  );
  expect(started).toBe(true);
  await expect.poll(() => count(page, "strokes"), { timeout: 20_000 }).toBe(String(expected.strokes));
  expect(await page.getByRole("button", { name: "Clear" }).isDisabled()).toBe(true);
  // Each stroke's count and grade show together.
  expect({ early: await count(page, "early"), center: await count(page, "center"), late: await count(page, "late") }).toEqual({
    early: String(expected.early),
    center: String(expected.center),
    late: String(expected.late),
  });
  await page.locator(".motion-start").click();
  await page.waitForFunction(() => !window.app.screen.run);
  await expect.poll(() => page.evaluate(() => window.app.practice.history[0]?.motion ?? null), { timeout: 10_000 }).toEqual(expected);
  // The record's report shows the counts.
  await page.evaluate(() => window.app.openReport({ id: window.app.practice.history[0]?.id ?? "" }));
  await expect
    .poll(() => page.locator(".dialog").textContent())
    .toContain(`Downstrokes ${expected.strokes} · Early ${expected.early} · On time ${expected.center} · Late ${expected.late}`);
  await page.close();
});
