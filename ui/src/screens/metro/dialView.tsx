// The digital layout's dial: press or drag around the ring to set the tempo.
import { useRef } from "preact/hooks";
import { maxTempo, minTempo } from "../../model/pattern";
import { useApp } from "../appContext";
import { DIAL_TICKS, dialAngle, dialTempo, pointerAngle } from "./dial";

const SIZE = 320;
const CENTER = SIZE / 2;
const RING = 138;

function polar(angle: number, radius: number): [number, number] {
  const radians = (angle * Math.PI) / 180;
  return [CENTER + radius * Math.sin(radians), CENTER - radius * Math.cos(radians)];
}

function arc(from: number, to: number, radius: number): string {
  const [x0, y0] = polar(from, radius);
  const [x1, y1] = polar(to, radius);
  return `M${x0} ${y0}A${radius} ${radius} 0 ${to - from > 180 ? 1 : 0} 1 ${x1} ${y1}`;
}

export function Dial() {
  const app = useApp();
  const tempo = app.shownTempo;
  const dragging = useRef<number | null>(null);
  const angle = dialAngle(tempo);

  const setFrom = (event: PointerEvent) => {
    const box = (event.currentTarget as Element).getBoundingClientRect();
    const next = dialTempo(pointerAngle(event.clientX - (box.left + box.width / 2), event.clientY - (box.top + box.height / 2)));
    if (next !== null) app.setTempo(next);
  };

  const keyDown = (event: KeyboardEvent) => {
    const step = event.key === "ArrowUp" || event.key === "ArrowRight" ? app.faster : event.key === "ArrowDown" || event.key === "ArrowLeft" ? app.slower : null;
    if (step === null) return;
    event.preventDefault();
    event.stopPropagation();
    step();
  };

  const ticks = [];
  for (let i = 0; i < DIAL_TICKS; i++) {
    const at = -140 + (280 * i) / (DIAL_TICKS - 1);
    const long = i % 5 === 0;
    const [x0, y0] = polar(at, RING + 10);
    const [x1, y1] = polar(at, RING + (long ? 22 : 16));
    ticks.push(<line key={i} x1={x0} y1={y0} x2={x1} y2={y1} class={long ? "dial-tick long" : "dial-tick"} />);
  }
  const [hx, hy] = polar(angle, RING);

  return (
    <svg
      class="dial"
      viewBox={`0 0 ${SIZE} ${SIZE}`}
      role="slider"
      tabindex={0}
      aria-label="BPM"
      aria-valuemin={minTempo}
      aria-valuemax={maxTempo}
      aria-valuenow={tempo}
      onPointerDown={(event) => {
        if (event.button !== 0) return;
        dragging.current = event.pointerId;
        (event.currentTarget as Element).setPointerCapture?.(event.pointerId);
        setFrom(event);
      }}
      onPointerMove={(event) => dragging.current === event.pointerId && setFrom(event)}
      onPointerUp={() => (dragging.current = null)}
      onPointerCancel={() => (dragging.current = null)}
      onKeyDown={keyDown}
    >
      <circle cx={CENTER} cy={CENTER} r={RING - 18} class="dial-face" />
      <path d={arc(-140, 140, RING)} class="dial-track" />
      <path d={arc(-140, Math.max(-139.9, angle), RING)} class="dial-value" />
      {ticks}
      <circle cx={hx} cy={hy} r={11} class="dial-handle" />
    </svg>
  );
}
