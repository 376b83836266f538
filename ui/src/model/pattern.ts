// The metronome model: one import for every screen and file format.
export type { MapRow, Pattern, ScoreReference, StepLevel, TempoChange, Track, TrainingMode } from "./types";
export { addedTrack, defaultPattern } from "./defaults";
export { maxTempo, minTempo, roundTempo, tempoMarking } from "./tempo";
export { accentSteps, fitSteps, groupingFor, standardGroupings, withMeter } from "./grouping";
export { barAt, barSeconds, checkTempoMap, maxMapEntries, rescaleMap, rowChanges, type BarInfo } from "./tempoMap";
export { shareablePattern, validatePattern, withScore } from "./validate";
export { builtInSounds, ownClickName, ownClickSound, soundFamilies, soundName } from "./sounds";
export {
  beatUnits,
  countChoices,
  denominators,
  divChoices,
  meterChoices,
  meterFromChoice,
  modeFields,
  modeNames,
  trainingModes,
  unitChoices,
  type Choice,
  type TrainerFields,
  type TrainingModeInfo,
} from "./choices";
export { nextLevel, swingChange } from "./editing";
