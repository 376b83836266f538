export const soundFamilies = [
  "Wood",
  "Quartz",
  "Claves",
  "Bamboo",
  "Bell",
  "Hi-hat",
  "Snare",
  "Kick",
  "Marimba",
  "Pulse",
] as const;

const variantNumerals = ["I", "II", "III", "IV", "V"] as const;

/** Built-in clicks are 0–49; 50 is the user's own sample, valid only while a sample key is set. */
export const builtInSounds = 50;
export const ownClickSound = 50;
export const ownClickName = "My click";

/** "Wood I" … "Pulse V"; 50 is "My click". */
export function soundName(sound: number): string {
  if (sound === ownClickSound) return ownClickName;
  const family = soundFamilies[Math.floor(sound / 5)];
  const variant = variantNumerals[sound % 5];
  if (!Number.isInteger(sound) || family === undefined || variant === undefined) throw new Error("sound");
  return `${family} ${variant}`;
}
