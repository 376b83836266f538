// Line icons drawn on a 24-unit grid in the current text colour.
const PATHS = {
  metro: "M9 3h6l4 18H5L9 3Zm3 14 4-11",
  practice: "M4 18c3-8 5-12 8-12s5 4 8 12M4 18h16",
  tuner: "M12 3v10m-7 8a7 7 0 0 1 14 0M8 8l-2-2m10 2 2-2",
  history: "M4 12a8 8 0 1 0 3-6.2M4 4v4h4M12 8v4l3 2",
  settings: "M9.6 5.6 10 3 14 3 14.4 5.6 14.8 5.8 16.9 4.2 19.8 7.1 18.2 9.2 18.4 9.6 21 10 21 14 18.4 14.4 18.2 14.8 19.8 16.9 16.9 19.8 14.8 18.2 14.4 18.4 14 21 10 21 9.6 18.4 9.2 18.2 7.1 19.8 4.2 16.9 5.8 14.8 5.6 14.4 3 14 3 10 5.6 9.6 5.8 9.2 4.2 7.1 7.1 4.2 9.2 5.8ZM12 9a3 3 0 1 0 0 6 3 3 0 0 0 0-6Z",
  setlist: "M4 6h13M4 11h13M4 16h6M14 14v6l5-3-5-3Z",
  mini: "M4 5h16v14H4zM12 12h6v5h-6z",
  expand: "M4 9V4h5M20 9V4h-5M4 15v5h5M20 15v5h-5",
  mic: "M12 3a3 3 0 0 1 3 3v6a3 3 0 0 1-6 0V6a3 3 0 0 1 3-3Zm-6 9a6 6 0 0 0 12 0M12 18v3",
  stage: "M3 5 6 2l4 4-3 3ZM10 6 21 18.5M7 9l4 9.5M11 18.5a5 2 0 0 0 10 0 5 2 0 0 0-10 0",
  jewel: "M6 4h12l3 5-9 11L3 9l3-5Zm-3 5h18M9 4l3 16 3-16",
  sound: "M4 9h4l5-4v14l-5-4H4V9Zm13 0a4 4 0 0 1 0 6",
  muted: "M4 9h4l5-4v14l-5-4H4V9Zm12 0 5 6m0-6-5 6",
  editor: "M4 7h10M18 7h2M4 17h4M12 17h8M14 4v6M8 14v6",
  back: "M15 5l-7 7 7 7",
  prev: "M6 5v14M18 5l-9 7 9 7V5Z",
  next: "M18 5v14M6 5l9 7-9 7V5Z",
  lock: "M6 11h12v9H6zM8 11V8a4 4 0 0 1 8 0v3",
  unlock: "M6 11h12v9H6zM8 11V8a4 4 0 0 1 7.5-2",
  zoom: "M11 4a7 7 0 1 0 0 14 7 7 0 0 0 0-14Zm5 12 4 4M8 11h6m-3-3v6",
  close: "M6 6l12 12M18 6 6 18",
  undo: "M9 14 4 9l5-5M4 9h10.5a5.5 5.5 0 0 1 0 11H11",
  minus: "M6 12h12",
  plus: "M6 12h12M12 6v12",
  tap: "M9 11V5a2 2 0 0 1 4 0v5l4 1a2 2 0 0 1 2 2l-1 6H9l-3-5a1.6 1.6 0 0 1 2.6-1.8L9 14",
} as const;

export type IconName = keyof typeof PATHS;

export function Icon({ name, size = 20 }: { name: IconName; size?: number }) {
  return (
    <svg class="icon" width={size} height={size} viewBox="0 0 24 24" aria-hidden="true" focusable="false">
      <path d={PATHS[name]} fill="none" stroke="currentColor" stroke-width={1.7} stroke-linecap="round" stroke-linejoin="round" />
    </svg>
  );
}
