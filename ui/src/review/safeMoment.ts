// Whether a rating request would interrupt nothing: the page is in front and online, the
// application is not busy, and nothing modal, alerting, loading or being typed into is on it.

const INTERRUPTED_BY = [
  "dialog[open]",
  '[role="alert"]',
  '[aria-busy="true"]',
  ".toast",
  ".lock-screen",
  "input:focus",
  "textarea:focus",
  "select:focus",
  "[contenteditable]:focus",
].join(", ");

/** The page is visible, has the focus and the browser is online. */
export function pageAttentive(doc: Document, online: boolean): boolean {
  return doc.visibilityState === "visible" && doc.hasFocus() && online;
}

export function safeMoment(doc: Document, online: boolean, busy: boolean): boolean {
  return pageAttentive(doc, online) && !busy && doc.querySelector(INTERRUPTED_BY) === null;
}
