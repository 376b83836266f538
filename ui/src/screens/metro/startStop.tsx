// The start/stop button. Touch and pen act on release over the button, if playback has not
// started or stopped since the press; the click the system synthesises afterwards is swallowed.
import { useRef } from "preact/hooks";
import { useApp } from "../appContext";

const SYNTHESISED_MS = 750;
const SYNTHESISED_PX = 8;

export function StartStop({ class: extra = "" }: { class?: string }) {
  const app = useApp();
  const { screen, t } = app;
  const playing = screen.run || screen.starting;
  const press = useRef<{ id: number; playing: boolean } | null>(null);
  const release = useRef<{ at: number; x: number; y: number } | null>(null);
  const latest = useRef(playing);
  latest.current = playing;

  const pointerDown = (event: PointerEvent) => {
    if (event.pointerType === "mouse") return;
    press.current = { id: event.pointerId, playing: latest.current };
  };
  const pointerUp = (event: PointerEvent) => {
    const held = press.current;
    if (!held || held.id !== event.pointerId) return;
    press.current = null;
    release.current = { at: performance.now(), x: event.clientX, y: event.clientY };
    const box = (event.currentTarget as Element).getBoundingClientRect();
    const over = event.clientX >= box.left && event.clientX <= box.right && event.clientY >= box.top && event.clientY <= box.bottom;
    if (over && held.playing === latest.current) app.transport();
  };
  const click = (event: MouseEvent) => {
    const last = release.current;
    if (last && event.detail !== 0) {
      const near = Math.hypot(event.clientX - last.x, event.clientY - last.y) <= SYNTHESISED_PX;
      if (performance.now() - last.at <= SYNTHESISED_MS && near) {
        release.current = null;
        return;
      }
    }
    app.transport();
  };

  return (
    <button
      type="button"
      class={`start-stop ${extra}`}
      data-playing={playing ? "" : undefined}
      onPointerDown={pointerDown}
      onPointerUp={pointerUp}
      onPointerCancel={() => (press.current = null)}
      onContextMenu={(event) => press.current && event.preventDefault()}
      onClick={click}
    >
      <span class="start-stop-glyph" aria-hidden="true" />
      <span>{playing ? t.stop : t.start}</span>
    </button>
  );
}
