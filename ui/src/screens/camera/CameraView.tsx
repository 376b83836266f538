// The live camera shared by the photo reader and the motion view: front or rear camera with a
// switch, opened with the view's wishes, released when the view goes or the page is hidden.
import type { ComponentChildren } from "preact";
import { useEffect, useRef, useState } from "preact/hooks";
import { openCamera, type CameraWish, type Facing } from "../../lens/camera";
import "./camera.css";

export interface CameraViewProps {
  readonly wish: CameraWish;
  readonly facing: Facing;
  readonly switchLabel: string;
  /** The live video once it plays, and null when it stops. */
  readonly onLive?: (video: HTMLVideoElement | null) => void;
  readonly onFail: (word: string) => void;
  /** Drawn over the picture (the motion view's lanes). */
  readonly overlay?: ComponentChildren;
  /** Buttons after the camera switch; they get the live video. */
  readonly actions?: (video: HTMLVideoElement | null) => ComponentChildren;
  /** The page was hidden: the camera is closed and stays closed. */
  readonly onHidden?: () => void;
}

export function CameraView(props: CameraViewProps) {
  const video = useRef<HTMLVideoElement>(null);
  const [front, setFront] = useState(props.facing === "user");
  const [live, setLive] = useState(false);
  // The callbacks of the latest render, for a camera opened at an earlier one.
  const latest = useRef(props);
  latest.current = props;

  useEffect(() => {
    let stream: MediaStream | null = null;
    let gone = false;
    setLive(false);
    const close = () => {
      stream?.getTracks().forEach((track) => track.stop());
      stream = null;
      latest.current.onLive?.(null);
    };
    const hidden = () => {
      if (document.visibilityState !== "hidden" || gone) return;
      gone = true;
      close();
      setLive(false);
      latest.current.onHidden?.();
    };
    document.addEventListener("visibilitychange", hidden);
    openCamera(front ? "user" : "environment", props.wish)
      .then(async (opened) => {
        if (gone) return opened.getTracks().forEach((track) => track.stop());
        stream = opened;
        const element = video.current;
        if (!element) return;
        element.srcObject = opened;
        await element.play();
        if (gone) return;
        setLive(true);
        latest.current.onLive?.(element);
      })
      .catch((error: unknown) => {
        console.error("camera", error);
        if (!gone) latest.current.onFail("camera");
      });
    return () => {
      gone = true;
      document.removeEventListener("visibilitychange", hidden);
      close();
    };
  }, [front]);

  return (
    <div class="camera-view">
      <div class="camera-picture">
        <video ref={video} muted playsInline />
        {props.overlay}
      </div>
      <div class="camera-actions">
        <button type="button" onClick={() => setFront(!front)} aria-pressed={front}>
          {props.switchLabel}
        </button>
        {props.actions?.(live ? video.current : null)}
      </div>
    </div>
  );
}
