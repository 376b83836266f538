// The report picture's chart in logical units: time per bucket for a period, rising from its axis;
// for a record its last offsets, early ones rising and late ones hanging below the axis.
import type { GuidedRecord } from "../practice/guidedRecord";
import type { PeriodReport } from "./periodReport";
import { plottedOffsets } from "./reportEntry";

export interface ChartBar {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  /** Negative for a bar rising from the axis. */
  readonly height: number;
  readonly late: boolean;
}

export interface ChartLabel {
  readonly x: number;
  /** The bucket's date as month/day, under the axis. */
  readonly date: string;
  /** The bucket's time, and the height it is written at. */
  readonly time: string;
  readonly timeY: number;
}

export interface Chart {
  readonly axis: number;
  readonly bars: readonly ChartBar[];
  readonly labels: readonly ChartLabel[];
}

export const chartLeft = 80;
export const chartWidth = 1040;
const widest = 54;
const periodAxis = 624;
const recordAxis = 540;
const periodRise = 168;
const offsetReach = 84;
const offsetScale = 70;
const stub = 2;
const everyLabel = 8;
const labelStep = 5;

function slots(n: number) {
  const slot = chartWidth / Math.max(1, n);
  const width = Math.min(widest, 0.64 * slot);
  return { slot, width, centre: (i: number) => chartLeft + (i + 0.5) * slot };
}

const largest = (values: readonly number[]) => Math.max(1, ...values.map(Math.abs));

function bucketTime(seconds: number): string {
  return seconds >= 60 ? `${Math.floor(seconds / 60)}m` : `${seconds}s`;
}

export function periodChart(report: PeriodReport): Chart {
  const { sum, days } = report;
  const { width, centre } = slots(sum.length);
  const top = largest(sum);
  const bars: ChartBar[] = [];
  const labels: ChartLabel[] = [];
  sum.forEach((seconds, i) => {
    const height = (-periodRise * seconds) / top;
    if (seconds !== 0) bars.push({ x: centre(i) - width / 2, y: periodAxis, width, height, late: false });
    if (sum.length < everyLabel || i % labelStep === 0 || i === sum.length - 1) {
      const date = (days[i] ?? "").slice(-5).replace(/-/g, "/");
      labels.push({ x: centre(i), date, time: bucketTime(seconds), timeY: periodAxis + height - 8 });
    }
  });
  return { axis: periodAxis, bars, labels };
}

export function offsetChart(record: Pick<GuidedRecord, "offsets">): Chart {
  const offsets = plottedOffsets(record);
  const { width, centre } = slots(offsets.length);
  const scale = Math.max(offsetScale, largest(offsets));
  const bars = offsets.map((ms, i) => ({
    x: centre(i) - width / 2,
    y: recordAxis,
    width,
    // A note right on time still shows, as a stub above the axis.
    height: ms === 0 ? -stub : (ms / scale) * offsetReach,
    late: ms > 0,
  }));
  return { axis: recordAxis, bars, labels: [] };
}
