import { polyRatios } from "../../model/catalogue";

export const POLY_OFF = "0:1";

/** The polyrhythm menu after "Off": the four common ratios, then the catalogue's, without repeats. */
export const polyChoices: readonly string[] = [...new Set(["3:2", "4:3", "5:4", "7:5", ...polyRatios])];
