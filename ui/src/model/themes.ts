// Colour themes: Ivory is the base palette, the dark themes start from the dark base, and each
// theme overrides a few roles. Written out as CSS custom properties (--bg, --card, …) per data-theme.

export const THEMES = [
  "Ivory", "Forest", "Paper", "Wood", "OLED", "Night", "Copper", "Moss", "Indigo", "Berry", "Sunset",
  "Ocean", "Mint", "Tea", "Plum", "Wine", "Rose", "Stone", "Lemon", "Coffee", "Neon",
] as const;

export type ThemeName = (typeof THEMES)[number];

export const ROLES = ["bg", "card", "text", "ink", "muted", "line", "pale", "soft", "warm", "brass", "sun", "shine", "bronze"] as const;

export type Role = (typeof ROLES)[number];
export type Palette = Readonly<Record<Role, string>>;

const IVORY: Palette = {
  bg: "#faf7f0",
  card: "#fffdf8",
  text: "#302219",
  ink: "#67401c",
  muted: "#776856",
  line: "#e2d9cc",
  pale: "#f4ebdc",
  soft: "#f8f4ec",
  warm: "#b78036",
  brass: "#966525",
  sun: "#fffdf8",
  shine: "#fff8",
  bronze: "#89521417",
};

const DARK_BASE: Palette = {
  ...IVORY,
  bg: "#131c1a",
  card: "#1e302c",
  text: "#f7f3e8",
  ink: "#8de3c1",
  muted: "#b6c9bd",
  line: "#385049",
  pale: "#25453b",
  soft: "#223b34",
  brass: "#e8bd7b",
  sun: "#332920",
  shine: "#ffffff12",
  bronze: "#0004",
};

const DARK_THEMES: readonly ThemeName[] = ["OLED", "Night", "Neon"];

const OVERRIDES: Readonly<Record<ThemeName, Partial<Palette>>> = {
  Ivory: {},
  Forest: { ink: "#265343", pale: "#e3ebe2", bg: "#f4f6ec" },
  Paper: { bg: "#fff", card: "#fcfcfa", ink: "#254456" },
  Wood: { bg: "#ead7b9", ink: "#794323", card: "#fff4dc", pale: "#f5e1bf", line: "#d7bda2" },
  OLED: { bg: "#000", card: "#090909", pale: "#111d1a" },
  Night: { bg: "#211b18", card: "#2d2521", ink: "#e2ba7f", pale: "#453628", line: "#50443b", soft: "#352e28", muted: "#c6b8a9" },
  Copper: { ink: "#943f24", pale: "#f4e3d3" },
  Moss: { bg: "#e4edd9", ink: "#365612" },
  Indigo: { ink: "#433782", pale: "#e8e4f5" },
  Berry: { ink: "#983856", pale: "#f7e5ec" },
  Sunset: { ink: "#803a10", bg: "#fce6cc" },
  Ocean: { ink: "#005678", bg: "#e4f1f6", pale: "#d2e9f6" },
  Mint: { ink: "#116359", bg: "#dcf6ed" },
  Tea: { bg: "#ededda", ink: "#4b582b" },
  Plum: { bg: "#f3e6fd", ink: "#5b3079" },
  Wine: { bg: "#f6e8eb", ink: "#761a36", warm: "#b34647" },
  Rose: { bg: "#fbece7", ink: "#833248" },
  Stone: { ink: "#474c51", bg: "#ecebea", pale: "#e4e5e6" },
  Lemon: { ink: "#60551e", bg: "#fff9cd", warm: "#dfac0b" },
  Coffee: { ink: "#5c3624", bg: "#efe2d1", warm: "#a55e35" },
  Neon: { ink: "#adff24", warm: "#fb5485" },
};

export function isThemeName(value: unknown): value is ThemeName {
  return typeof value === "string" && (THEMES as readonly string[]).includes(value);
}

export function colorScheme(theme: string): "light" | "dark" {
  return isThemeName(theme) && DARK_THEMES.includes(theme) ? "dark" : "light";
}

// An unknown name wears Ivory.
export function palette(theme: string): Palette {
  if (!isThemeName(theme)) return IVORY;
  return { ...(colorScheme(theme) === "dark" ? DARK_BASE : IVORY), ...OVERRIDES[theme] };
}

function ruleFor(selector: string, theme: ThemeName): string {
  const colours = palette(theme);
  const properties = ROLES.map((role) => `--${role}:${colours[role]}`).join(";");
  return `${selector}{${properties};color-scheme:${colorScheme(theme)}}`;
}

// Ivory also applies to a root without (or with an unknown) data-theme.
export function themeStyleSheet(): string {
  return [ruleFor(":root", "Ivory"), ...THEMES.map((theme) => ruleFor(`:root[data-theme="${theme}"]`, theme))].join("\n");
}
