// Whether a document type declaration opens an internal subset: a "[" after "<!doctype" (in any
// case) and before its ">", outside the declaration's quoted literals. Every "<!doctype" counts,
// also one inside another's literal or a comment, so nothing can hide a subset from the check.
// One pass: the scans begun at the declarations so far can only be outside a literal, inside a
// '…' or inside a "…", and scans in the same state go on alike, so three flags stand for all of them.

const opener = "<!doctype";

export interface SubsetScan {
  readonly found: boolean;
  /** Characters looked at, for showing that the scan is linear. */
  readonly visited: number;
}

export function scanInternalSubset(text: string): SubsetScan {
  let plain = false;
  let single = false;
  let double = false;
  let visited = 0;
  for (let k = 0; k < text.length; k += 1) {
    visited += 1;
    const character = text[k];
    if (character === "<" && text.slice(k, k + opener.length).toLowerCase() === opener) {
      // The opener holds no quote, bracket or ">", so it changes no scan already running.
      plain = true;
      k += opener.length - 1;
    } else if (character === "[") {
      if (plain) return { found: true, visited };
    } else if (character === ">") {
      plain = false;
    } else if (character === '"') {
      [plain, double] = [double, plain];
    } else if (character === "'") {
      [plain, single] = [single, plain];
    }
  }
  return { found: false, visited };
}

export const hasInternalSubset = (text: string): boolean => scanInternalSubset(text).found;
