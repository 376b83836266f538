// A registered action: its name, what it does, its window key where it has one, and the work.
import type { AppOperations } from "./context";
import type { KeyTest } from "./keyConditions";
import type { AppRuntime } from "./runtime";

export type ActionName = keyof AppOperations;

/** Actions that take no argument; only these can have a key. */
export type KeyActionName = { [N in ActionName]: AppOperations[N] extends () => unknown ? N : never }[ActionName];

type Perform<F> = F extends (...args: infer A) => infer R ? (app: AppRuntime, ...args: A) => R : never;

export interface Action<N extends ActionName> {
  readonly name: N;
  readonly does: string;
  readonly key?: N extends KeyActionName ? KeyTest : never;
  readonly perform: Perform<AppOperations[N]>;
}

export function action<N extends ActionName>(unit: Action<N>): Action<N> {
  return unit;
}
