// The list in pages of 32.
import { expect, test } from "vitest";
import { listPage } from "../../src/history/paging";

const list = Array.from({ length: 33 }, (_, k) => k);

test.each<[string, number[], number, [number, number, number, number, number[]]]>([
  ["33 entries: the first page holds 32", list, 1, [1, 2, 1, 32, list.slice(0, 32)]],
  ["33 entries: the second holds the last", list, 2, [2, 2, 33, 33, [32]]],
  ["a page past the end shows the last", list, 9, [2, 2, 33, 33, [32]]],
  ["32 entries are one page", list.slice(0, 32), 1, [1, 1, 1, 32, list.slice(0, 32)]],
  ["an empty list is one empty page", [], 3, [1, 1, 0, 0, []]],
])("%s", (_name, entries, page, [shown, pages, first, last, items]) => {
  const result = listPage(entries, page);
  expect([result.page, result.pages, result.first, result.last, result.entries]).toEqual([shown, pages, first, last, items]);
});
