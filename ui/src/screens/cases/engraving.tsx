import { engravingSize, PRODUCT_NAME } from "../../model/metronomeDesigns";
import { ENGRAVING } from "./geometry";

// The engraving on the case front: the owner's text, or the product name when there is none.
export function Engraving({ text, ink }: { text: string; ink: string }) {
  const size = engravingSize(text);
  const shown = text === "" ? PRODUCT_NAME : text;
  // Italic for Latin-script names only; other scripts have no true italic to draw.
  const italic = text !== "" && Array.from(text).every((character) => (character.codePointAt(0) ?? 0) <= 0x24f);
  return (
    <g font-family="'EB Garamond', Georgia, 'Pretendard Variable', serif" fill={ink} text-anchor="middle">
      <text x={ENGRAVING.x} y={ENGRAVING.y} font-size={size} dominant-baseline="central" font-style={italic ? "italic" : "normal"}>
        {shown}
      </text>
      {text === "" ? null : (
        <text x={ENGRAVING.x} y={ENGRAVING.productLineY} font-size={22} letter-spacing={9} dominant-baseline="central">
          {PRODUCT_NAME.toUpperCase()}
        </text>
      )}
    </g>
  );
}
