// The list in pages of 32 entries.

export const pageSize = 32;

export interface ListPage<T> {
  /** The page shown, within 1..pages. */
  readonly page: number;
  readonly pages: number;
  readonly entries: readonly T[];
  /** 1-based positions of the first and last entry shown; 0 for an empty list. */
  readonly first: number;
  readonly last: number;
}

export function listPage<T>(list: readonly T[], page: number): ListPage<T> {
  const pages = Math.max(1, Math.ceil(list.length / pageSize));
  const shown = Math.min(pages, Math.max(1, Math.floor(page)));
  const start = (shown - 1) * pageSize;
  const entries = list.slice(start, start + pageSize);
  return { page: shown, pages, entries, first: entries.length === 0 ? 0 : start + 1, last: start + entries.length };
}
