// The speed trainer after tempo changes: every bar starts from the tempo the bar before it ended
// with, the trainer steps from there, and only then do the bar's own rows apply.
import { defaultPattern, validatePattern, type MapRow, type Pattern } from "../../src/model/pattern";

export interface TrainerCase {
  readonly name: string;
  readonly pattern: Pattern;
  /** The tempo of each bar's downbeat from bar 0 on. */
  readonly barTempi: readonly number[];
}

const trained = (ramp: number, every: number, limit: number, map: MapRow[], count = 0): Pattern =>
  validatePattern({ ...defaultPattern(), mode: "ramp", ramp, every, limit, map, count });

export const trainerCases: readonly TrainerCase[] = [
  {
    name: "no map: the trainer's own steps",
    pattern: trained(5, 2, 140, []),
    barTempi: [120, 120, 125, 125, 130, 130, 135, 135, 140, 140],
  },
  {
    name: "a change on step 1, then a falling trainer down to its limit",
    pattern: trained(-27, 1, 60, [[0, 120, 4, 4, [[1, 183]]]]),
    barTempi: [120, 156, 129, 102, 75, 60, 60],
  },
  {
    name: "a change on step 1, then a rising trainer up to its limit, after a count-in",
    pattern: trained(5, 1, 120, [[0, 120, 4, 4, [[1, 100]]]], 1),
    barTempi: [120, 105, 110, 115, 120, 120],
  },
  {
    name: "a change above the limit of a rising trainer goes to the limit",
    pattern: trained(5, 1, 130, [[0, 120, 4, 4, [[2, 150]]]]),
    barTempi: [120, 130, 130],
  },
  {
    name: "a change below the limit of a falling trainer goes to the limit",
    pattern: trained(-5, 1, 80, [[0, 120, 4, 4, [[2, 70]]]]),
    barTempi: [120, 80, 80],
  },
  {
    name: "every 2: a change in bar 1, then the step at bar 2",
    pattern: trained(5, 2, 400, [[0, 120, 4, 4], [1, 120, 4, 4, [[2, 100]]]]),
    barTempi: [120, 120, 105, 105, 110, 110],
  },
  {
    name: "a change bending the last step, then a rising trainer",
    pattern: trained(5, 1, 400, [[0, 120, 4, 4, [[3.5, 60]]]]),
    barTempi: [120, 65, 70, 75],
  },
  {
    name: "a change on the last step, then a falling trainer down to its limit",
    pattern: trained(-10, 1, 70, [[0, 120, 4, 4, [[3, 100]]]]),
    barTempi: [120, 90, 80, 70, 70],
  },
  {
    name: "every 3 in a 3-step bar bent in its last step",
    pattern: trained(5, 3, 400, [[0, 100, 3, 4, [[2.5, 80]]]]),
    barTempi: [100, 80, 80, 85, 85, 85, 90],
  },
  {
    name: "a row in the next bar replaces the step",
    pattern: trained(5, 1, 400, [[0, 120, 4, 4, [[3.5, 60]]], [1, 90, 4, 4]]),
    barTempi: [120, 90, 95, 100],
  },
];
