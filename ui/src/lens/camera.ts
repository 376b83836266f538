// The camera as the photo reader and the motion view use it: opening it with a view's wishes, and a
// feed of small frames with their capture times on the performance clock.

export type Facing = "user" | "environment";

/** What a view asks of the camera; the browser picks the nearest it has. */
export interface CameraWish {
  readonly width: number;
  readonly height: number;
  readonly frameRate: number;
  /** Let the browser scale and crop to the size (for small analysis frames). */
  readonly scaled?: boolean;
}

export const photoCamera: CameraWish = { width: 1280, height: 720, frameRate: 60 };
/** The motion view's frames: at most 224 pixels on the longer side, up to 60 a second. */
export const motionCamera: CameraWish = { width: 224, height: 126, frameRate: 60, scaled: true };

export function openCamera(facing: Facing, wish: CameraWish): Promise<MediaStream> {
  const video: MediaTrackConstraints & { resizeMode?: string } = {
    facingMode: facing,
    width: { ideal: wish.width },
    height: { ideal: wish.height },
    frameRate: wish.scaled ? { ideal: wish.frameRate, max: wish.frameRate } : wish.frameRate,
  };
  if (wish.scaled) video.resizeMode = "crop-and-scale";
  return navigator.mediaDevices.getUserMedia({ video, audio: false });
}

/** Where frames go: a room for the pixels of a size, then the frame's time (ms) once they are there. */
export interface FrameSink {
  room(width: number, height: number): Uint8Array | null;
  track(width: number, height: number, time: number): void;
}

export const longestFrameSide = 224;
// A little under 1/60 s, so a 60 fps camera's jitter drops no frame.
const shortestGapMs = 1000 / 64;

/** A frame's size scaled to at most `longest` pixels on its longer side. */
export function frameSize(width: number, height: number, longest = longestFrameSide): { width: number; height: number } {
  const scale = Math.min(1, longest / Math.max(width, height, 1));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

type FrameMetadata = { readonly captureTime?: number; readonly presentationTime?: number; readonly width?: number; readonly height?: number };
type FrameVideo = HTMLVideoElement & {
  requestVideoFrameCallback?(callback: (now: number, metadata: FrameMetadata) => void): number;
  cancelVideoFrameCallback?(handle: number): void;
};

/**
 * Feeds the video's frames to the sink until the returned function is called. A frame already
 * small enough is copied by the browser straight into the sink's room (VideoFrame.copyTo); a larger
 * one is scaled on a canvas and its pixels copied there once.
 */
export function feedFrames(element: HTMLVideoElement, sink: FrameSink): () => void {
  const video = element as FrameVideo;
  let stopped = false;
  let busy = false;
  let last = -Infinity;
  let handle = 0;
  let direct = typeof VideoFrame === "function";
  let canvas: HTMLCanvasElement | null = null;
  let drawing: CanvasRenderingContext2D | null = null;
  let shownTime = -1;

  const scaled = (width: number, height: number): Uint8ClampedArray | null => {
    canvas ??= document.createElement("canvas");
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      drawing = null;
    }
    drawing ??= canvas.getContext("2d", { willReadFrequently: true });
    if (!drawing) return null;
    drawing.drawImage(video, 0, 0, width, height);
    return drawing.getImageData(0, 0, width, height).data;
  };

  const hand = async (time: number, sourceWidth: number, sourceHeight: number) => {
    const { width, height } = frameSize(sourceWidth, sourceHeight);
    if (direct && width === sourceWidth && height === sourceHeight) {
      const room = sink.room(width, height);
      if (!room) return;
      try {
        const frame = new VideoFrame(video, { timestamp: Math.round(time * 1000) });
        try {
          await frame.copyTo(room, { format: "RGBA" } as VideoFrameCopyToOptions);
        } finally {
          frame.close();
        }
        if (!stopped) sink.track(width, height, time);
        return;
      } catch {
        // A browser without RGBA conversion: the canvas from now on.
        direct = false;
      }
    }
    const pixels = scaled(width, height);
    const room = pixels ? sink.room(width, height) : null;
    if (!pixels || !room) return;
    room.set(pixels.subarray(0, room.length));
    sink.track(width, height, time);
  };

  const take = (time: number, width: number, height: number) => {
    if (stopped || busy || width === 0 || height === 0 || time - last < shortestGapMs) return;
    last = time;
    busy = true;
    void hand(time, width, height).finally(() => {
      busy = false;
    });
  };

  // Each new picture seen at an animation frame, at that frame's time: for a browser without frame
  // callbacks, or one whose callbacks do not come for a camera (WebKitGTK's).
  // A new picture shows in the count of frames the video has shown, else in its time.
  const shown = () => video.getVideoPlaybackQuality?.().totalVideoFrames || video.currentTime;
  let polling = 0;
  const poll = (now: number) => {
    if (stopped) return;
    const mark = shown();
    if (mark !== shownTime) {
      shownTime = mark;
      take(now, video.videoWidth, video.videoHeight);
    }
    polling = requestAnimationFrame(poll);
  };
  polling = requestAnimationFrame(poll);

  if (video.requestVideoFrameCallback) {
    const next = (now: number, metadata: FrameMetadata) => {
      if (stopped) return;
      // Frame callbacks come: they carry capture times, so the polling ends.
      cancelAnimationFrame(polling);
      take(metadata.captureTime ?? metadata.presentationTime ?? now, metadata.width ?? video.videoWidth, metadata.height ?? video.videoHeight);
      handle = video.requestVideoFrameCallback?.(next) ?? 0;
    };
    handle = video.requestVideoFrameCallback(next);
  }
  return () => {
    stopped = true;
    cancelAnimationFrame(polling);
    video.cancelVideoFrameCallback?.(handle);
  };
}
