// The separately loaded module: dialog bodies and the tabs other than the metronome. Each feature
// adds its own entry here.
import type { ComponentType } from "preact";
import type { DialogName, Tab } from "../frame/context";
import { SetlistPanel } from "../setlist/SetlistPanel";
import { SettingsPanel } from "../settings/SettingsPanel";

export const dialogBodies: Partial<Record<DialogName, ComponentType>> = {
  preset: SetlistPanel,
  settings: SettingsPanel,
};

export const tabPanels: Partial<Record<Exclude<Tab, "metro">, ComponentType>> = {};

/** The rhythm editor shown as a card in the studio layout. */
export const editorCard: { current: ComponentType | null } = { current: null };
