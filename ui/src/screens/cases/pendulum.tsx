import { metalFilter } from "./metal";
import { PIVOT } from "./geometry";

// The swinging parts over the case: rod, sliding weight and hub, all in the chosen metal.

const ROD_TOP = 112;
const HALF_WIDTH = 56; // the widest weight and the hub, with a little room
const BOTTOM = PIVOT.y + 44; // the rod's lower end

/** The box, in drawing units, that holds every swinging part at rest. */
export const ROD_BOX = { x: PIVOT.x - HALF_WIDTH, y: ROD_TOP - 12, width: 2 * HALF_WIDTH, height: BOTTOM - (ROD_TOP - 12) } as const;

function Classico() {
  return (
    <g>
      <path d="M-34 -52 L34 -52 L50 44 Q50 54 40 54 L-40 54 Q-50 54 -50 44 Z" fill="url(#veltano-gold)" />
      <path d="M-34 -52 L34 -52 L36 -40 L-36 -40 Z" fill="#fff6d6" opacity={0.55} />
      <path d="M-46 40 L46 40 L48 50 L-48 50 Z" fill="#5c4012" opacity={0.35} />
      <circle cx={0} cy={4} r={10} fill="url(#veltano-gold-ball)" />
      <path d="M-6 4 L6 4" stroke="#5c4012" stroke-width={2.4} stroke-linecap="round" />
    </g>
  );
}

function Deco() {
  return (
    <g>
      <path d="M-22 -58 L22 -58 L22 -44 L36 -44 L36 -24 L50 -24 L50 40 L36 40 L36 56 L-36 56 L-36 40 L-50 40 L-50 -24 L-36 -24 L-36 -44 L-22 -44 Z" fill="url(#veltano-gold)" />
      {[-36, -18, 0, 18, 36].map((x) => (
        <rect key={x} x={x - 2} y={-20} width={4} height={56} rx={2} fill="#6b4c18" opacity={0.42} />
      ))}
      <path d="M-22 -58 L22 -58 L22 -50 L-22 -50 Z" fill="#fff6d6" opacity={0.6} />
      <path d="M-50 -24 L50 -24 L50 -18 L-50 -18 Z" fill="#fff6d6" opacity={0.4} />
    </g>
  );
}

function Perle() {
  return (
    <g>
      <ellipse cx={0} cy={0} rx={46} ry={58} fill="url(#veltano-gold-ball)" />
      <ellipse cx={-14} cy={-22} rx={13} ry={19} fill="#fffdf2" opacity={0.55} />
      <ellipse cx={0} cy={0} rx={46} ry={8} fill="none" stroke="#6b4c18" stroke-opacity={0.35} stroke-width={2} />
    </g>
  );
}

const WEIGHT_SHAPES = [Classico, Deco, Perle] as const;

export function Pendulum({ angle, weightY, metal, weight }: { angle: number; weightY: number; metal: number; weight: number }) {
  const Shape = WEIGHT_SHAPES[weight] ?? Classico;
  return (
    <g filter={metalFilter(metal)}>
      <g transform={`rotate(${angle} ${PIVOT.x} ${PIVOT.y})`}>
        <rect x={PIVOT.x - 5} y={ROD_TOP} width={10} height={PIVOT.y - ROD_TOP + 40} rx={5} fill="url(#veltano-gold)" />
        <circle cx={PIVOT.x} cy={ROD_TOP} r={8} fill="url(#veltano-gold-ball)" />
        <g transform={`translate(${PIVOT.x} ${weightY})`}>
          <Shape />
        </g>
      </g>
      <circle cx={PIVOT.x} cy={PIVOT.y} r={38} fill="url(#veltano-gold)" />
      <circle cx={PIVOT.x} cy={PIVOT.y} r={30} fill="url(#veltano-gold-ball)" />
      <circle cx={PIVOT.x} cy={PIVOT.y} r={30} fill="none" stroke="#5c4012" stroke-opacity={0.45} stroke-width={2} />
      <circle cx={PIVOT.x} cy={PIVOT.y} r={9} fill="#6b4c18" opacity={0.6} />
    </g>
  );
}
