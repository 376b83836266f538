// A canvas context that keeps what was drawn, with the style each call was drawn in.
import type { ReportCanvas } from "../../src/reports/reportDrawing";

export interface Drawn {
  readonly op: "fillRect" | "strokeRect" | "fillText";
  readonly args: readonly (string | number | undefined)[];
  readonly fill: string;
  readonly font: string;
  readonly align: CanvasTextAlign;
}

export function recordingCanvas(): { ctx: ReportCanvas; drawn: Drawn[] } {
  const drawn: Drawn[] = [];
  const ctx = {
    fillStyle: "#000" as ReportCanvas["fillStyle"],
    strokeStyle: "#000" as ReportCanvas["strokeStyle"],
    lineWidth: 1,
    font: "10px sans-serif",
    textAlign: "start" as CanvasTextAlign,
    fillRect(...args: number[]) {
      drawn.push({ op: "fillRect", args, fill: String(this.fillStyle), font: this.font, align: this.textAlign });
    },
    strokeRect(...args: number[]) {
      drawn.push({ op: "strokeRect", args, fill: String(this.strokeStyle), font: this.font, align: this.textAlign });
    },
    fillText(text: string, x: number, y: number, width?: number) {
      drawn.push({ op: "fillText", args: [text, x, y, width], fill: String(this.fillStyle), font: this.font, align: this.textAlign });
    },
  };
  return { ctx, drawn };
}

/** The filled rectangles in one colour, as [x, y, width, height]. */
export const rectangles = (drawn: readonly Drawn[], colour: string) =>
  drawn.filter((call) => call.op === "fillRect" && call.fill === colour).map((call) => call.args as number[]);

/** The texts drawn, in order. */
export const texts = (drawn: readonly Drawn[]) => drawn.filter((call) => call.op === "fillText").map((call) => call.args[0] as string);
