/** The key of content-addressed data: 64 lowercase hex digits of the SHA-256 of the text's UTF-8 bytes. */
export async function contentKey(text: string): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, "0")).join("");
}
