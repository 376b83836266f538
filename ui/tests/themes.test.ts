import { expect, test } from "vitest";
import { colorScheme, palette, ROLES, THEMES, themeStyleSheet } from "../src/model/themes";

test("themes are offered in menu order", () => {
  expect(THEMES.join(" ")).toBe(
    "Ivory Forest Paper Wood OLED Night Copper Moss Indigo Berry Sunset Ocean Mint Tea Plum Wine Rose Stone Lemon Coffee Neon",
  );
});

test("dark themes start from the dark base, light ones from Ivory, each with its overrides", () => {
  expect(palette("Night")).toEqual({
    bg: "#211b18", card: "#2d2521", text: "#f7f3e8", ink: "#e2ba7f", muted: "#c6b8a9", line: "#50443b",
    pale: "#453628", soft: "#352e28", warm: "#b78036", brass: "#e8bd7b", sun: "#332920", shine: "#ffffff12", bronze: "#0004",
  });
  expect(palette("Neon")).toMatchObject({ bg: "#131c1a", ink: "#adff24", warm: "#fb5485", text: "#f7f3e8" });
  expect(palette("OLED")).toMatchObject({ bg: "#000", card: "#090909", pale: "#111d1a", soft: "#223b34" });
  expect(palette("Wine")).toMatchObject({ bg: "#f6e8eb", ink: "#761a36", warm: "#b34647", card: "#fffdf8", bronze: "#89521417" });
  expect(palette("Forest")).toMatchObject({ ink: "#265343", pale: "#e3ebe2", bg: "#f4f6ec", text: "#302219" });
  expect(palette("Unknown")).toEqual(palette("Ivory"));
  expect(THEMES.filter((theme) => colorScheme(theme) === "dark")).toEqual(["OLED", "Night", "Neon"]);
});

test("the style sheet gives every theme every role and its colour scheme", () => {
  const sheet = themeStyleSheet();
  for (const theme of THEMES) {
    const rule = sheet.split("\n").find((line) => line.startsWith(`:root[data-theme="${theme}"]`)) ?? "";
    for (const role of ROLES) expect(rule).toContain(`--${role}:${palette(theme)[role]};`);
    expect(rule).toContain(`color-scheme:${colorScheme(theme)}`);
  }
});
