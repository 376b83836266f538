import type { Finish } from "./pyramid";

interface Stop {
  readonly at: number;
  readonly colour: string;
  readonly opacity?: number;
}

function Linear({ id, stops, vertical = false }: { id: string; stops: readonly Stop[]; vertical?: boolean }) {
  return (
    <linearGradient id={id} x1="0" y1="0" x2={vertical ? "0" : "1"} y2={vertical ? "1" : "0"}>
      {stops.map((stop) => (
        <stop key={stop.at} offset={String(stop.at)} stop-color={stop.colour} stop-opacity={String(stop.opacity ?? 1)} />
      ))}
    </linearGradient>
  );
}

// A broad soft reflection on the left flank and a narrow one on the right, as from a window.
function Gloss({ id }: { id: string }) {
  return (
    <Linear
      id={`${id}-gloss`}
      stops={[
        { at: 0, colour: "#fff", opacity: 0 },
        { at: 0.12, colour: "#fff", opacity: 0.55 },
        { at: 0.2, colour: "#fff", opacity: 0.1 },
        { at: 0.3, colour: "#fff", opacity: 0 },
        { at: 0.78, colour: "#fff", opacity: 0 },
        { at: 0.84, colour: "#fff", opacity: 0.28 },
        { at: 0.88, colour: "#fff", opacity: 0 },
      ]}
    />
  );
}

// Figured walnut: long wavy grain (noise stretched along the board) kept inside the painted shape.
function WalnutGrain({ id, x, y }: { id: string; x: number; y: number }) {
  return (
    <filter id={id} x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">
      <feTurbulence type="fractalNoise" baseFrequency={`${x} ${y}`} numOctaves="4" seed="23" result="noise" />
      <feColorMatrix in="noise" type="matrix" values="0 0 0 0 0.12  0 0 0 0 0.055  0 0 0 0 0.015  4.4 0 0 0 -2.0" result="streaks" />
      <feTurbulence type="fractalNoise" baseFrequency={`${x * 4.4} ${y * 2.3}`} numOctaves="2" seed="5" result="fine" />
      <feColorMatrix in="fine" type="matrix" values="0 0 0 0 0.62  0 0 0 0 0.38  0 0 0 0 0.19  3.0 0 0 0 -1.45" result="figure" />
      <feMerge result="grain">
        <feMergeNode in="figure" />
        <feMergeNode in="streaks" />
      </feMerge>
      <feComposite in="grain" in2="SourceAlpha" operator="in" />
    </filter>
  );
}

export const WALNUT: Finish = {
  id: "walnut",
  gloss: 0.22,
  grain: "walnut-grain",
  defs: (
    <defs>
      <WalnutGrain id="walnut-grain" x={0.045} y={0.0026} />
      <WalnutGrain id="walnut-grain-across" x={0.0026} y={0.09} />
      <Linear id="walnut-bevel" stops={[{ at: 0, colour: "#a8723f" }, { at: 0.5, colour: "#6a3d1b" }, { at: 1, colour: "#2b1608" }]} />
      <Linear id="walnut-face" stops={[{ at: 0, colour: "#7a4824" }, { at: 0.35, colour: "#673a1a" }, { at: 0.7, colour: "#542d13" }, { at: 1, colour: "#3d200c" }]} />
      <Gloss id="walnut" />
      <Linear id="walnut-plinth" vertical stops={[{ at: 0, colour: "#6d3f1d" }, { at: 0.5, colour: "#4a2710" }, { at: 1, colour: "#2a1507" }]} />
      <Linear id="walnut-plinthTop" vertical stops={[{ at: 0, colour: "#92603a" }, { at: 1, colour: "#55301a" }]} />
      <Linear id="walnut-opening" stops={[{ at: 0, colour: "#2a170b" }, { at: 0.5, colour: "#3b2212" }, { at: 1, colour: "#1c0f06" }]} />
      <Linear id="walnut-panel" vertical stops={[{ at: 0, colour: "#4a2811" }, { at: 1, colour: "#663a1b" }]} />
    </defs>
  ),
};

export const NOCTURNE: Finish = {
  id: "nocturne",
  gloss: 0.42,
  defs: (
    <defs>
      <Linear id="nocturne-bevel" stops={[{ at: 0, colour: "#5a5a62" }, { at: 0.3, colour: "#1c1c21" }, { at: 1, colour: "#030304" }]} />
      <Linear id="nocturne-face" stops={[{ at: 0, colour: "#1d1d22" }, { at: 0.4, colour: "#0e0e11" }, { at: 1, colour: "#060607" }]} />
      <Gloss id="nocturne" />
      <Linear id="nocturne-plinth" vertical stops={[{ at: 0, colour: "#2a2a30" }, { at: 0.45, colour: "#0c0c0e" }, { at: 1, colour: "#020203" }]} />
      <Linear id="nocturne-plinthTop" vertical stops={[{ at: 0, colour: "#45454d" }, { at: 1, colour: "#101013" }]} />
      <Linear id="nocturne-opening" stops={[{ at: 0, colour: "#17140f" }, { at: 0.5, colour: "#221d16" }, { at: 1, colour: "#0d0b08" }]} />
      <Linear id="nocturne-panel" vertical stops={[{ at: 0, colour: "#050506" }, { at: 1, colour: "#1b1b20" }]} />
    </defs>
  ),
};

export const AUBE: Finish = {
  id: "aube",
  gloss: 0.35,
  defs: (
    <defs>
      <Linear id="aube-bevel" stops={[{ at: 0, colour: "#fffaf0" }, { at: 0.45, colour: "#e6dac2" }, { at: 1, colour: "#b3a07c" }]} />
      <Linear id="aube-face" stops={[{ at: 0, colour: "#f7f0e1" }, { at: 0.45, colour: "#efe5d0" }, { at: 1, colour: "#d9c9a8" }]} />
      <Gloss id="aube" />
      <Linear id="aube-plinth" vertical stops={[{ at: 0, colour: "#f2e9d6" }, { at: 0.55, colour: "#ddcfb2" }, { at: 1, colour: "#b9a680" }]} />
      <Linear id="aube-plinthTop" vertical stops={[{ at: 0, colour: "#fffaf0" }, { at: 1, colour: "#dccdb0" }]} />
      <Linear id="aube-opening" stops={[{ at: 0, colour: "#4a3b2e" }, { at: 0.5, colour: "#5d4a39" }, { at: 1, colour: "#3a2d22" }]} />
      <Linear id="aube-panel" vertical stops={[{ at: 0, colour: "#e2d5ba" }, { at: 1, colour: "#f5eddc" }]} />
    </defs>
  ),
};
