// The drawn pendulum metronome: case, scale, rod with its sliding weight, hub and engraving. It is
// the tempo's vertical slider: drag the weight or use the keys.
import type { Ref } from "preact";
import { useEffect, useRef } from "preact/hooks";
import { maxTempo, minTempo, roundTempo } from "../../model/pattern";
import { CasePicture, DRAWING, ENGRAVING_INK, Engraving, MetalDefs, Pendulum, PIVOT, SCALE } from "../cases";
import { halfWidthAt } from "../cases/geometry";
import { modelAt, normaliseDesign, type Design } from "../design";
import { shownTempo, useApp } from "../frame/context";
import { NUMBERED_MARKS, positionTempo, RESTING_ANGLE, SCALE_MARKS, swingAngle, tempoPosition } from "./scale";

const DRAG_THRESHOLD = 3;
const SCALE_INK = "#3b2a12";

function Scale() {
  return (
    <g font-family="var(--font-scale)" fill={SCALE_INK} text-anchor="middle" aria-hidden="true">
      {SCALE_MARKS.map((bpm) => {
        const y = tempoPosition(bpm);
        const long = NUMBERED_MARKS.has(bpm);
        const half = halfWidthAt(SCALE, y);
        const inner = long ? 34 : 22;
        return (
          <g key={bpm}>
            <line x1={PIVOT.x - half + 12} x2={PIVOT.x - half + inner} y1={y} y2={y} stroke={SCALE_INK} stroke-width={long ? 2.4 : 1.4} />
            <line x1={PIVOT.x + half - 12} x2={PIVOT.x + half - inner} y1={y} y2={y} stroke={SCALE_INK} stroke-width={long ? 2.4 : 1.4} />
            {long ? (
              <text x={PIVOT.x} y={y} font-size={22} dominant-baseline="central">
                {bpm}
              </text>
            ) : null}
          </g>
        );
      })}
    </g>
  );
}

const reducedMotion = () => typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;

interface Drag {
  readonly pointer: number;
  readonly startY: number;
  readonly startPosition: number;
  active: boolean;
  recorded: boolean;
}

/** `preview` draws a picture only, of `design` when given; a `still` tempo also keeps the rod at rest. */
export function Metronome({ preview = false, design: shown, still }: { preview?: boolean; design?: Design; still?: number }) {
  const app = useApp();
  const { screen, t } = app;
  const design = shown ?? app.settings.design ?? normaliseDesign(0, {});
  const model = modelAt(design.model);
  const tempo = still ?? shownTempo(app);
  const swinging = screen.run && still === undefined;
  const locked = screen.locked && (screen.view === "stage" || screen.view === "recital");
  const rod = useRef<SVGGElement>(null);
  const drag = useRef<Drag | null>(null);
  const latest = useRef({ app, tempo });
  latest.current = { app, tempo };

  // Each frame turns the rod from the last beat and the audio clock, without a render.
  useEffect(() => {
    const element = rod.current;
    if (!element) return;
    const rest = () => element.setAttribute("transform", `rotate(${RESTING_ANGLE} ${PIVOT.x} ${PIVOT.y})`);
    if (!swinging || reducedMotion()) {
      rest();
      return;
    }
    let frame = requestAnimationFrame(function swing() {
      const { app } = latest.current;
      const beat = app.screen.beat;
      const angle = beat ? swingAngle(beat, app.studio.now(), app.studio.latency()) : RESTING_ANGLE;
      element.setAttribute("transform", `rotate(${angle.toFixed(2)} ${PIVOT.x} ${PIVOT.y})`);
      frame = requestAnimationFrame(swing);
    });
    return () => cancelAnimationFrame(frame);
  }, [swinging]);

  const setTempo = (bpm: number, record: boolean) => {
    const next = roundTempo(bpm);
    if (next === latest.current.tempo) return false;
    app.patch({ bpm: next }, record);
    return true;
  };

  const pointerDown = (event: PointerEvent) => {
    if (locked || event.button !== 0) return;
    (event.currentTarget as Element).setPointerCapture?.(event.pointerId);
    drag.current = { pointer: event.pointerId, startY: event.clientY, startPosition: tempoPosition(tempo), active: false, recorded: false };
  };
  const pointerMove = (event: PointerEvent) => {
    const current = drag.current;
    if (!current || current.pointer !== event.pointerId) return;
    const dy = event.clientY - current.startY;
    if (!current.active && Math.abs(dy) < DRAG_THRESHOLD) return;
    current.active = true;
    const height = (event.currentTarget as Element).getBoundingClientRect().height || DRAWING.height;
    const bpm = Math.round(positionTempo(current.startPosition + (dy * DRAWING.height) / height));
    // One undo step per drag: only its first change is recorded.
    if (setTempo(bpm, !current.recorded)) current.recorded = true;
  };
  const pointerEnd = (event: PointerEvent) => {
    if (drag.current?.pointer === event.pointerId) drag.current = null;
  };

  const keyDown = (event: KeyboardEvent) => {
    if (locked) return;
    const steps: Record<string, (bpm: number) => number> = {
      ArrowUp: (bpm) => bpm + 1,
      ArrowRight: (bpm) => bpm + 1,
      ArrowDown: (bpm) => bpm - 1,
      ArrowLeft: (bpm) => bpm - 1,
      Home: () => minTempo,
      End: () => maxTempo,
      PageUp: (bpm) => bpm + 10,
      PageDown: (bpm) => bpm - 10,
    };
    const step = steps[event.key];
    if (!step) return;
    // The window's own arrow and page keys must not act a second time.
    event.preventDefault();
    event.stopPropagation();
    setTempo(step(tempo), true);
  };

  if (preview)
    return (
      <svg class="metronome preview" viewBox={`0 0 ${DRAWING.width} ${DRAWING.height}`} role="img" aria-label={`${model.name} · ${tempo} BPM`}>
        <Drawing design={design} tempo={tempo} rod={rod} />
      </svg>
    );

  return (
    <svg
      class="metronome"
      viewBox={`0 0 ${DRAWING.width} ${DRAWING.height}`}
      role="slider"
      tabindex={0}
      aria-label="BPM"
      aria-orientation="vertical"
      aria-valuemin={minTempo}
      aria-valuemax={maxTempo}
      aria-valuenow={tempo}
      aria-valuetext={`${tempo} BPM · ${model.name}`}
      aria-readonly={locked ? "true" : undefined}
      data-locked={locked ? "" : undefined}
      onPointerDown={pointerDown}
      onPointerMove={pointerMove}
      onPointerUp={pointerEnd}
      onPointerCancel={pointerEnd}
      onKeyDown={keyDown}
    >
      <title>{t.pendulum}</title>
      <Drawing design={design} tempo={tempo} rod={rod} />
    </svg>
  );
}

function Drawing({ design, tempo, rod }: { design: Design; tempo: number; rod: Ref<SVGGElement> }) {
  const model = modelAt(design.model);
  return (
    <>
      <MetalDefs />
      <CasePicture model={model.key} metal={design.metal} />
      <Scale />
      <Engraving text={design.text} ink={ENGRAVING_INK[model.key]} />
      <g ref={rod} transform={`rotate(${RESTING_ANGLE} ${PIVOT.x} ${PIVOT.y})`}>
        <Pendulum angle={0} weightY={tempoPosition(tempo)} metal={design.metal} weight={design.weight} />
      </g>
    </>
  );
}
