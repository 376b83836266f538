// The report picture drawn in logical units of 1200 × 800 on a canvas context already scaled to
// its pixels: the heading, four figures, the chart, the focus line and the two bottom lines.
import type { Texts } from "../texts";
import { offsetChart, periodChart, chartLeft, chartWidth, type Chart } from "./reportChart";
import { isPeriod, type ReportEntry } from "./reportEntry";
import { figures, focusLine, headline, taskLine, timingLine } from "./reportLines";

/** The part of a 2-D canvas context the report uses. */
export type ReportCanvas = Pick<
  CanvasRenderingContext2D,
  "fillStyle" | "strokeStyle" | "lineWidth" | "font" | "textAlign" | "fillRect" | "strokeRect" | "fillText"
>;

export const reportColours = {
  ink: "#352417",
  brass: "#8d5e25",
  paper: "#fffaf0",
  frame: "#c59b62",
  axis: "#b48c5a",
  late: "#b36a3d",
  bar: "#603f2a",
} as const;

export const sans = (size: number) => `500 ${size}px Figtree, "Pretendard Variable", sans-serif`;
export const serif = (size: number) => `500 ${size}px "EB Garamond", "Pretendard Variable", serif`;

const figureCentres = [209, 469, 729, 989] as const;

function text(ctx: ReportCanvas, value: string, x: number, y: number, font: string, colour: string, align: CanvasTextAlign, width?: number) {
  ctx.font = font;
  ctx.fillStyle = colour;
  ctx.textAlign = align;
  if (width === undefined) ctx.fillText(value, x, y);
  else ctx.fillText(value, x, y, width);
}

function drawChart(ctx: ReportCanvas, chart: Chart) {
  ctx.fillStyle = reportColours.axis;
  ctx.fillRect(chartLeft, chart.axis, chartWidth, 1);
  for (const bar of chart.bars) {
    ctx.fillStyle = bar.late ? reportColours.late : reportColours.bar;
    ctx.fillRect(bar.x, bar.y, bar.width, bar.height);
  }
  for (const label of chart.labels) {
    text(ctx, label.date, label.x, chart.axis + 30, sans(19), reportColours.brass, "center");
    text(ctx, label.time, label.x, label.timeY, sans(19), reportColours.brass, "center");
  }
}

export function drawReport(ctx: ReportCanvas, entry: ReportEntry, t: Texts): void {
  const { ink, brass, paper, frame } = reportColours;
  ctx.fillStyle = paper;
  ctx.fillRect(0, 0, 1200, 800);
  ctx.strokeStyle = frame;
  ctx.lineWidth = 1.2;
  ctx.strokeRect(24, 24, 1152, 752);
  ctx.fillStyle = frame;
  ctx.fillRect(54, 151, 1092, 1);

  text(ctx, "Veltano", 76, 112, serif(70), ink, "left");
  text(ctx, entry.day, 1124, 103, sans(28), brass, "right");
  text(ctx, headline(entry), 76, 225, serif(44), ink, "left", 1036);
  figures(entry, t).forEach((figure, i) => {
    const x = figureCentres[i] ?? 0;
    text(ctx, figure.value, x, 340, serif(74), ink, "center", 238);
    text(ctx, figure.label, x, 390, sans(25), brass, "center", 230);
  });

  if (isPeriod(entry)) {
    drawChart(ctx, periodChart(entry));
    const withTime = entry.sum.filter((seconds) => seconds > 0).length;
    text(ctx, `${t.days}   ${withTime} / ${entry.sum.length}`, 80, 706, sans(27), brass, "left");
    text(ctx, t.history, 1120, 706, serif(28), ink, "right", 470);
    return;
  }
  drawChart(ctx, offsetChart(entry));
  text(ctx, t.early, 80, 458, sans(22), brass, "left");
  text(ctx, t.late, 80, 641, sans(22), brass, "left");
  text(ctx, focusLine(entry, t), 600, 658, sans(23), ink, "center", 955);
  text(ctx, timingLine(entry, t), 80, 706, sans(25), brass, "left", 530);
  if (entry.task) text(ctx, taskLine(entry.task, t), 1120, 706, sans(26), ink, "right", 470);
  else text(ctx, t.result, 1120, 706, serif(28), ink, "right", 470);
}
