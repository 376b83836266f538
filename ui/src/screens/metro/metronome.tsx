// The drawn pendulum metronome: case, scale, rod with its sliding weight, hub and engraving. It is
// the tempo's vertical slider: drag the weight or use the keys.
import { useLayoutEffect, useMemo, useRef } from "preact/hooks";
import { maxTempo, minTempo } from "../../model/pattern";
import { CasePicture, DRAWING, ENGRAVING_INK, Engraving, MetalDefs, Pendulum, PIVOT, ROD_BOX, SCALE } from "../cases";
import { halfWidthAt } from "../cases/geometry";
import { designModelAt, normaliseDesign, type Design, type DesignModelKey } from "../../model/metronomeDesigns";
import { useApp } from "../appContext";
import { NUMBERED_MARKS, positionTempo, RESTING_ANGLE, SCALE_MARKS, swingFor, tempoPosition } from "./scale";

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

const VIEW_BOX = `0 0 ${DRAWING.width} ${DRAWING.height}`;

// The rod's layer covers only the swinging parts: the compositor redraws all of it every frame.
const ROD_VIEW_BOX = `${ROD_BOX.x} ${ROD_BOX.y} ${ROD_BOX.width} ${ROD_BOX.height}`;
const percent = (part: number, whole: number) => `${(part / whole) * 100}%`;
const ROD_PLACE = {
  left: percent(ROD_BOX.x, DRAWING.width),
  top: percent(ROD_BOX.y, DRAWING.height),
  width: percent(ROD_BOX.width, DRAWING.width),
  height: percent(ROD_BOX.height, DRAWING.height),
  transformOrigin: `50% ${percent(PIVOT.y - ROD_BOX.y, ROD_BOX.height)}`,
};

// The case is the largest drawing on screen; a beat's render must not walk it again.
function CaseLayer({ model, metal, text }: { model: DesignModelKey; metal: number; text: string }) {
  return (
    <svg class="metronome-case" viewBox={VIEW_BOX} aria-hidden="true">
      <MetalDefs />
      <CasePicture model={model} metal={metal} />
      <Scale />
      <Engraving text={text} ink={ENGRAVING_INK[model]} />
    </svg>
  );
}

// (1 − cos πx) ÷ 2, the rod's path from one end to the other.
const HALF_COSINE = "cubic-bezier(0.37, 0, 0.63, 1)";

// One query object for the page's life: asking anew on every beat costs a style pass.
let motionQuery: MediaQueryList | null = null;
function reducedMotion(): boolean {
  if (typeof matchMedia !== "function") return false;
  motionQuery ??= matchMedia("(prefers-reduced-motion: reduce)");
  return motionQuery.matches;
}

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
  const { screen } = app;
  const design = shown ?? app.settings.design ?? normaliseDesign(0, {});
  const model = designModelAt(design.model);
  const tempo = still ?? app.shownTempo;
  const locked = screen.locked && (screen.view === "stage" || screen.view === "recital");
  const rod = useRef<SVGSVGElement>(null);
  const swinging = useRef<Animation | null>(null);
  const drag = useRef<Drag | null>(null);
  const latest = useRef({ app });
  latest.current = { app };

  // Each beat hands the rod one timed movement that the compositor plays by itself, so a swing
  // costs the page nothing between beats.
  const beat = screen.run && still === undefined ? screen.beat : null;
  useLayoutEffect(() => {
    const element = rod.current;
    if (!element) return;
    // The running swing is kept rather than looked up: getAnimations() would flush style first.
    swinging.current?.cancel();
    swinging.current = null;
    if (!beat || reducedMotion() || typeof element.animate !== "function") {
      element.style.transform = `rotate(${RESTING_ANGLE}deg)`;
      return;
    }
    const { studio } = latest.current.app;
    const swing = swingFor(beat, studio.now() - studio.latency());
    const [before, on, after] = swing.angles;
    element.style.transform = `rotate(${after}deg)`;
    swinging.current = element.animate(
      [
        { transform: `rotate(${before}deg)`, easing: HALF_COSINE },
        { transform: `rotate(${on}deg)`, easing: HALF_COSINE },
        { transform: `rotate(${after}deg)` },
      ],
      { duration: swing.duration * 1000, delay: -swing.elapsed * 1000, fill: "backwards" },
    );
  }, [beat]);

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
    if (app.setTempo(bpm, !current.recorded)) current.recorded = true;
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
    app.setTempo(step(tempo));
  };

  // The same element again lets a render pass over the drawing untouched.
  const caseLayer = useMemo(() => <CaseLayer model={model.key} metal={design.metal} text={design.text} />, [model.key, design.metal, design.text]);
  const weightY = tempoPosition(tempo);
  const rodParts = useMemo(() => <Pendulum angle={0} weightY={weightY} metal={design.metal} weight={design.weight} />, [weightY, design.metal, design.weight]);
  const rodLayer = (
    <svg
      class="metronome-rod"
      viewBox={ROD_VIEW_BOX}
      aria-hidden="true"
      ref={rod}
      style={{ ...ROD_PLACE, transform: `rotate(${RESTING_ANGLE}deg)` }}
    >
      {rodParts}
    </svg>
  );
  if (preview)
    return (
      <div class="metronome preview" role="img" aria-label={`${model.name} · ${tempo} BPM`}>
        {caseLayer}
        {rodLayer}
      </div>
    );
  return (
    <div
      class="metronome"
      role="slider"
      tabIndex={0}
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
      {caseLayer}
      {/* The rod is a layer of its own: a swing only moves it, the case is never painted again. */}
      {rodLayer}
    </div>
  );
}
