// The metronome tab's layouts, in the settings' menu order. "pro" is the layout titled "Studio": the
// metronome with the rhythm editor beside it (not the audio controller, `Studio`).
export const LAYOUTS = ["pendulum", "digital", "pro", "stage"] as const;
export type Layout = (typeof LAYOUTS)[number];

/** The layouts of the tab's own switch: the stage has a button of its own beside it. */
export const SWITCHED_LAYOUTS: readonly Layout[] = LAYOUTS.filter((layout) => layout !== "stage");
