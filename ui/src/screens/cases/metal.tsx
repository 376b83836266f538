import { METALS } from "../../model/metronomeDesigns";

// Filter ids for the metal finishes; Champagne is the drawing's own gold and needs none.
export function metalFilter(metal: number): string | undefined {
  return metal === 1 || metal === 2 ? `url(#veltano-metal-${metal})` : undefined;
}

// Same maths as CSS hue-rotate/saturate/brightness, in sRGB, so every web view draws it alike.
export function MetalDefs() {
  return (
    <defs>
      {METALS.map((metal, index) =>
        index === 0 ? null : (
          <filter id={`veltano-metal-${index}`} key={metal.name} color-interpolation-filters="sRGB" x="-20%" y="-5%" width="140%" height="110%">
            <feColorMatrix type="hueRotate" values={String(metal.hue)} />
            <feColorMatrix type="saturate" values={String(metal.saturation)} />
            <feComponentTransfer>
              <feFuncR type="linear" slope={String(metal.brightness)} />
              <feFuncG type="linear" slope={String(metal.brightness)} />
              <feFuncB type="linear" slope={String(metal.brightness)} />
            </feComponentTransfer>
          </filter>
        ),
      )}
      <linearGradient id="veltano-gold" x1="0" y1="0" x2="1" y2="0">
        <stop offset="0" stop-color="#8a6424" />
        <stop offset="0.18" stop-color="#e9d18f" />
        <stop offset="0.35" stop-color="#fff3c9" />
        <stop offset="0.55" stop-color="#c99d4f" />
        <stop offset="0.8" stop-color="#f0dca0" />
        <stop offset="1" stop-color="#7d5a1f" />
      </linearGradient>
      <linearGradient id="veltano-gold-v" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="#fff1c4" />
        <stop offset="0.45" stop-color="#d9b46a" />
        <stop offset="0.55" stop-color="#a97f37" />
        <stop offset="1" stop-color="#e6cd8c" />
      </linearGradient>
      <radialGradient id="veltano-gold-ball" cx="0.38" cy="0.32" r="0.7">
        <stop offset="0" stop-color="#fffbe6" />
        <stop offset="0.3" stop-color="#ecd596" />
        <stop offset="0.75" stop-color="#a77c33" />
        <stop offset="1" stop-color="#5e4214" />
      </radialGradient>
    </defs>
  );
}
