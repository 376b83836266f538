// The stored form of the user's own click: canonical base64 of at most 8192 signed 16-bit
// little-endian samples at 48 kHz, not all zero.
const longestText = 21848;
const mostBytes = 16384;

/** True when `text` is an own click text that decodes to samples. */
export function isClickText(text: unknown): text is string {
  if (typeof text !== "string" || text.length === 0 || text.length > longestText) return false;
  let bytes: string;
  try {
    bytes = atob(text);
  } catch {
    return false;
  }
  // atob forgives missing padding and spaces; only the canonical spelling keeps one key per sound.
  if (bytes.length === 0 || bytes.length % 2 !== 0 || bytes.length > mostBytes || btoa(bytes) !== text) return false;
  for (let index = 0; index < bytes.length; index += 1) if (bytes.charCodeAt(index) !== 0) return true;
  return false;
}
