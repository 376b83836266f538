// The sheet-music renderer behind the stage's engraved score, loaded with the first score shown.
import type { OpenSheetMusicDisplay } from "opensheetmusicdisplay";
import { engravingZoom } from "../../score/engravingText";

export interface Box {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

export interface Engraving {
  /** Draws again for a new width of the view. */
  draw(width: number): void;
  /** The union of a printed measure's boxes on all staves, in pixels of the sheet element; null when none. */
  measureBox(index: number): Box | null;
}

// The renderer measures in units of a tenth of a staff space drawn as 10 px at zoom 1.
const UNIT_PIXELS = 10;

/**
 * Engraves `text` into `sheet`; null when `wanted` turned false while loading, in which case the
 * sheet is left to the engraving that replaced this one.
 */
export async function engrave(sheet: HTMLElement, text: string, width: number, wanted: () => boolean): Promise<Engraving | null> {
  const { OpenSheetMusicDisplay } = await import("opensheetmusicdisplay");
  if (!wanted()) return null;
  const osmd: OpenSheetMusicDisplay = new OpenSheetMusicDisplay(sheet, {
    backend: "svg",
    autoResize: false,
    autoGenerateMultipleRestMeasuresFromRestMeasures: false,
    disableCursor: true,
    followCursor: false,
    drawCredits: false,
    drawTitle: false,
    drawSubtitle: false,
    drawComposer: false,
    drawLyricist: false,
    drawPartNames: false,
    drawPartAbbreviations: false,
    drawMeasureNumbers: true,
    measureNumberInterval: 1,
    drawMeasureNumbersOnlyAtSystemStart: false,
  });
  await osmd.load(text);
  if (!wanted()) return null;
  // A window drawn before goes; its renderer does not know of the new one.
  sheet.replaceChildren();
  const draw = (viewWidth: number) => {
    osmd.zoom = engravingZoom(viewWidth);
    osmd.render();
  };
  draw(width);
  return {
    draw,
    measureBox(index) {
      const staves = osmd.GraphicSheet?.MeasureList[index] ?? [];
      const svg = sheet.querySelector("svg");
      if (!svg) return null;
      const page = svg.getBoundingClientRect();
      const origin = sheet.getBoundingClientRect();
      const scale = UNIT_PIXELS * osmd.zoom;
      let union: Box | null = null;
      for (const measure of staves) {
        const shape = measure?.PositionAndShape;
        if (!shape) continue;
        const { x, y } = shape.AbsolutePosition;
        const box = {
          left: page.left - origin.left + (x + shape.BorderLeft) * scale,
          top: page.top - origin.top + (y + shape.BorderTop) * scale,
          right: page.left - origin.left + (x + shape.BorderRight) * scale,
          bottom: page.top - origin.top + (y + shape.BorderBottom) * scale,
        };
        union = union
          ? { left: Math.min(union.left, box.left), top: Math.min(union.top, box.top), right: Math.max(union.right, box.right), bottom: Math.max(union.bottom, box.bottom) }
          : box;
      }
      return union;
    },
  };
}
