// The live camera in capture mode: rear camera first, a switch for the front one, and a button
// that hands over the current frame.
import { useEffect, useRef, useState } from "preact/hooks";

export function CameraView(props: { captureLabel: string; switchLabel: string; onFrame: (video: HTMLVideoElement) => void; onFail: (word: string) => void }) {
  const video = useRef<HTMLVideoElement>(null);
  const [front, setFront] = useState(false);
  const [live, setLive] = useState(false);

  useEffect(() => {
    let stream: MediaStream | null = null;
    let gone = false;
    setLive(false);
    navigator.mediaDevices
      .getUserMedia({ video: { facingMode: front ? "user" : "environment", width: 1280, height: 720, frameRate: 60 }, audio: false })
      .then(async (opened) => {
        if (gone) return opened.getTracks().forEach((track) => track.stop());
        stream = opened;
        const element = video.current;
        if (!element) return;
        element.srcObject = opened;
        await element.play();
        if (!gone) setLive(true);
      })
      .catch((error: unknown) => {
        console.error("camera", error);
        if (!gone) props.onFail("camera");
      });
    return () => {
      gone = true;
      stream?.getTracks().forEach((track) => track.stop());
    };
  }, [front]);

  return (
    <div class="camera-view">
      <video ref={video} muted playsInline />
      <div class="camera-actions">
        <button type="button" onClick={() => setFront(!front)} aria-pressed={front}>
          {props.switchLabel}
        </button>
        <button type="button" class="primary" disabled={!live} onClick={() => video.current && props.onFrame(video.current)}>
          {props.captureLabel}
        </button>
      </div>
    </div>
  );
}
