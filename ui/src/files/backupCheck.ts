// Everything in a read backup is checked, and its media stored, before the archive sees any of it.
import { validatePattern, type Pattern } from "../model/pattern";
import { checkRecord } from "../practice/recordCheck";
import type { Restore } from "../storage/archive";
import { storeMedia } from "./media";

type Fields = Record<string, unknown>;

const isFields = (value: unknown): value is Fields => typeof value === "object" && value !== null && !Array.isArray(value);

function presetPattern(preset: unknown): Pattern {
  if (!isFields(preset) || typeof preset["name"] !== "string" || typeof preset["id"] !== "string" || preset["id"] === "") throw new Error("backup");
  return validatePattern(preset["p"]);
}

/** What the archive restores from a backup; fails with the first failing check's word. */
export async function checkBackup(value: unknown): Promise<Restore> {
  if (!isFields(value) || value["version"] !== 1 || !Array.isArray(value["log"]) || !Array.isArray(value["presets"])) throw new Error("backup");
  const log: unknown[] = value["log"];
  const presets: unknown[] = value["presets"];
  for (const record of log) checkRecord(record);
  await storeMedia(value, presets.map(presetPattern));
  const cabinet = value["cabinet"];
  return { log, presets, cabinet: Array.isArray(cabinet) ? cabinet : [], design: value["design"] };
}
