import type { ComponentChildren } from "preact";
import { metalFilter } from "./metal";
import { BODY, DRAWING, OPENING, PANEL, SCALE, trapezoid } from "./geometry";

// One case finish: its <defs> hold the paints "<id>-bevel", "-face", "-gloss", "-plinth", "-plinthTop",
// "-opening" and "-panel", and optionally a grain filter with its "-across" twin for horizontal boards.
export interface Finish {
  readonly id: string;
  readonly gloss: number;
  readonly grain?: string;
  readonly defs: ComponentChildren;
}

const CENTRE = DRAWING.width / 2;

// The crown above the pyramid: a moulded cap and a turned finial.
function Crown({ finish }: { finish: Finish }) {
  return (
    <g>
      <rect x={CENTRE - 134} y={80} width={268} height={16} rx={4} fill={`url(#${finish.id}-bevel)`} />
      <path d={`M${CENTRE - 122} 80 L${CENTRE + 122} 80 L${CENTRE + 84} 56 L${CENTRE - 84} 56 Z`} fill={`url(#${finish.id}-face)`} />
      {finish.grain ? <path d={`M${CENTRE - 122} 80 L${CENTRE + 122} 80 L${CENTRE + 84} 56 L${CENTRE - 84} 56 Z`} fill="#000" filter={`url(#${finish.grain})`} /> : null}
      <path d={`M${CENTRE - 122} 80 L${CENTRE + 122} 80 L${CENTRE + 84} 56 L${CENTRE - 84} 56 Z`} fill={`url(#${finish.id}-gloss)`} opacity={finish.gloss} />
      <rect x={CENTRE - 84} y={44} width={168} height={12} rx={3} fill={`url(#${finish.id}-bevel)`} />
    </g>
  );
}

function CrownMetal() {
  return (
    <g>
      <rect x={CENTRE - 136} y={90} width={272} height={7} rx={3} fill="url(#veltano-gold-v)" />
      <rect x={CENTRE - 124} y={77} width={248} height={4} rx={2} fill="url(#veltano-gold-v)" />
      <rect x={CENTRE - 86} y={41} width={172} height={5} rx={2.5} fill="url(#veltano-gold-v)" />
      <path d={`M${CENTRE - 18} 42 C${CENTRE - 16} 34 ${CENTRE - 8} 32 ${CENTRE - 8} 26 L${CENTRE + 8} 26 C${CENTRE + 8} 32 ${CENTRE + 16} 34 ${CENTRE + 18} 42 Z`} fill="url(#veltano-gold)" />
      <circle cx={CENTRE} cy={16} r={14} fill="url(#veltano-gold-ball)" />
    </g>
  );
}

function Plinth({ finish }: { finish: Finish }) {
  return (
    <g>
      <rect x={84} y={1392} width={856} height={70} rx={12} fill={`url(#${finish.id}-plinth)`} />
      {finish.grain ? <rect x={84} y={1392} width={856} height={70} rx={12} fill="#000" filter={`url(#${finish.grain}-across)`} opacity={0.6} /> : null}
      <rect x={84} y={1392} width={856} height={70} rx={12} fill={`url(#${finish.id}-gloss)`} opacity={finish.gloss * 0.8} />
      <rect x={120} y={1362} width={784} height={34} rx={6} fill={`url(#${finish.id}-plinthTop)`} />
      <rect x={120} y={1362} width={784} height={6} rx={3} fill="#fff" opacity={0.12} />
    </g>
  );
}

function PlinthMetal() {
  return (
    <g>
      <rect x={116} y={1392} width={792} height={6} rx={3} fill="url(#veltano-gold)" />
      <rect x={96} y={1446} width={832} height={4} rx={2} fill="url(#veltano-gold)" opacity={0.9} />
      {[152, 872].map((x) => (
        <g key={x}>
          <ellipse cx={x} cy={1468} rx={50} ry={17} fill="url(#veltano-gold-ball)" />
          <ellipse cx={x} cy={1462} rx={40} ry={6} fill="#fff8dc" opacity={0.45} />
        </g>
      ))}
    </g>
  );
}

// The open front where the pendulum swings, with its gold inlay and the blank scale plate.
function Opening({ finish }: { finish: Finish }) {
  return (
    <g>
      <path d={trapezoid(OPENING, -10)} fill={`url(#${finish.id}-bevel)`} opacity={0.85} />
      <path d={trapezoid(OPENING)} fill={`url(#${finish.id}-opening)`} />
      <path d={trapezoid(OPENING)} fill="url(#veltano-recess-glow)" />
      <path d={trapezoid(OPENING)} fill="url(#veltano-recess-shade)" />
    </g>
  );
}

function OpeningMetal() {
  return (
    <g>
      <path d={trapezoid(OPENING, -4)} fill="none" stroke="url(#veltano-gold)" stroke-width={5} stroke-linejoin="round" />
      <path d={trapezoid(SCALE)} fill="url(#veltano-gold)" />
      <path d={trapezoid(SCALE)} fill="url(#veltano-plate-sheen)" />
      <path d={trapezoid(SCALE, 7)} fill="none" stroke="#6e4f1c" stroke-opacity={0.55} stroke-width={1.6} />
      <path d={trapezoid(SCALE, 10)} fill="none" stroke="#fff6d8" stroke-opacity={0.5} stroke-width={1} />
      {[SCALE.top - 10, SCALE.bottom + 14].map((y) => (
        <g key={y}>
          <circle cx={CENTRE} cy={y} r={7} fill="url(#veltano-gold-ball)" />
          <path d={`M${CENTRE - 4} ${y + 2} L${CENTRE + 4} ${y - 2}`} stroke="#5c4012" stroke-width={1.6} stroke-linecap="round" />
        </g>
      ))}
    </g>
  );
}

// The lower front: a sunk cartouche that carries the engraving.
function Panel({ finish }: { finish: Finish }) {
  return (
    <g>
      <rect x={CENTRE - PANEL.halfWidth} y={PANEL.top} width={2 * PANEL.halfWidth} height={PANEL.bottom - PANEL.top} rx={26} fill={`url(#${finish.id}-panel)`} />
      <rect x={CENTRE - PANEL.halfWidth} y={PANEL.top} width={2 * PANEL.halfWidth} height={PANEL.bottom - PANEL.top} rx={26} fill="none" stroke="#000" stroke-opacity={0.28} stroke-width={3} />
      <rect x={CENTRE - PANEL.halfWidth + 3} y={PANEL.top + 4} width={2 * PANEL.halfWidth - 6} height={PANEL.bottom - PANEL.top - 4} rx={24} fill="none" stroke="#fff" stroke-opacity={0.14} stroke-width={2} />
    </g>
  );
}

function PanelMetal() {
  return (
    <rect x={CENTRE - PANEL.halfWidth + 13} y={PANEL.top + 13} width={2 * PANEL.halfWidth - 26} height={PANEL.bottom - PANEL.top - 26} rx={16} fill="none" stroke="url(#veltano-gold)" stroke-width={2.5} opacity={0.9} />
  );
}

// A fine catch-light along the lit left arris of the case.
function EdgeLight() {
  const top = BODY.top + 2;
  const bottom = BODY.bottom - 2;
  return (
    <path
      d={`M${CENTRE - BODY.halfWidthTop + 2} ${top} L${CENTRE - BODY.halfWidthBottom + 2} ${bottom}`}
      stroke="url(#veltano-edge-light)"
      stroke-width={3}
      stroke-linecap="round"
    />
  );
}

function SharedDefs() {
  return (
    <defs>
      <linearGradient id="veltano-recess-shade" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="#000" stop-opacity="0.55" />
        <stop offset="0.08" stop-color="#000" stop-opacity="0.12" />
        <stop offset="0.85" stop-color="#000" stop-opacity="0" />
        <stop offset="1" stop-color="#000" stop-opacity="0.35" />
      </linearGradient>
      <linearGradient id="veltano-edge-light" gradientUnits="userSpaceOnUse" x1="0" y1={BODY.top} x2="0" y2={BODY.bottom}>
        <stop offset="0" stop-color="#fff" stop-opacity="0.1" />
        <stop offset="0.35" stop-color="#fff" stop-opacity="0.55" />
        <stop offset="1" stop-color="#fff" stop-opacity="0.15" />
      </linearGradient>
      <linearGradient id="veltano-plate-sheen" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="#fff" stop-opacity="0.28" />
        <stop offset="0.5" stop-color="#fff" stop-opacity="0" />
        <stop offset="1" stop-color="#3a2506" stop-opacity="0.22" />
      </linearGradient>
      <radialGradient id="veltano-recess-glow" cx="0.5" cy="0.28" r="0.62">
        <stop offset="0" stop-color="#ffe9c0" stop-opacity="0.16" />
        <stop offset="1" stop-color="#ffe9c0" stop-opacity="0" />
      </radialGradient>
      <radialGradient id="veltano-ground" cx="0.5" cy="0.5" r="0.5">
        <stop offset="0" stop-color="#000" stop-opacity="0.42" />
        <stop offset="0.7" stop-color="#000" stop-opacity="0.12" />
        <stop offset="1" stop-color="#000" stop-opacity="0" />
      </radialGradient>
    </defs>
  );
}

// A pyramid metronome case in one finish; the metal parts take the chosen metal's treatment.
export function PyramidCase({ finish, metal }: { finish: Finish; metal: number }) {
  const body = trapezoid(BODY);
  return (
    <g>
      <SharedDefs />
      {finish.defs}
      <ellipse cx={CENTRE} cy={1482} rx={500} ry={34} fill="url(#veltano-ground)" />
      <Plinth finish={finish} />
      <path d={body} fill={`url(#${finish.id}-bevel)`} />
      <path d={trapezoid(BODY, 20)} fill={`url(#${finish.id}-face)`} />
      {finish.grain ? <path d={trapezoid(BODY, 20)} fill="#000" filter={`url(#${finish.grain})`} opacity={0.78} /> : null}
      <path d={trapezoid(BODY, 20)} fill={`url(#${finish.id}-gloss)`} opacity={finish.gloss} />
      <EdgeLight />
      <Crown finish={finish} />
      <Opening finish={finish} />
      <Panel finish={finish} />
      <g filter={metalFilter(metal)}>
        <CrownMetal />
        <PlinthMetal />
        <OpeningMetal />
        <PanelMetal />
      </g>
    </g>
  );
}
