// window.__VELTANO_RESTARTED__, placed by the desktop shell before the page's scripts when this page
// replaces one whose web process stopped answering or was lost: what it was doing failed.
export function pageWasRestarted(): boolean {
  const scope = globalThis as { __VELTANO_RESTARTED__?: unknown };
  return scope.__VELTANO_RESTARTED__ === true;
}
