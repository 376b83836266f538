// A failure with its own words for the user: the guard shows them instead of the general error
// text, and its message stays the short word that goes to the console.
export class ExplainedFailure extends Error {
  constructor(
    word: string,
    readonly shown: string,
  ) {
    super(word);
  }
}
