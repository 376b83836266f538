// A desktop bridge answering as an installed store package (version 1.2.3, revision 45), placed
// before the page's scripts with `page.addInitScript(storePackageBridge)`. This machine's shell has
// no package identity, so the store's answers are the test's; every call is kept on window.
export interface BridgeCall {
  readonly command: string;
  readonly args: unknown;
  /** The page's clock at the call, ms. */
  readonly at: number;
}

declare global {
  interface Window {
    bridgeCalls: BridgeCall[];
  }
}

export function storePackageBridge(): void {
  const calls: BridgeCall[] = [];
  const answers: Record<string, unknown> = {
    review_info: { platform: "windows", available: true, version: "1.2.3", build: "45" },
    open_support: true,
    request_review: true,
  };
  Object.assign(window, { bridgeCalls: calls });
  Object.defineProperty(window, "__VELTANO_BRIDGE__", {
    value: {
      invoke: (command: string, args: unknown) => {
        calls.push({ command, args: args ?? null, at: performance.now() });
        return command in answers ? Promise.resolve(answers[command]) : Promise.reject(new Error("unknown command"));
      },
      registerCallback: () => 0,
      unregisterCallback: () => undefined,
      channel: () => "",
      version: () => Promise.resolve("0.14.4"),
    },
  });
}
