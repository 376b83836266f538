// Window mode requests: the desktop shell's "mini" and "recital" commands, the document's full screen in a browser.
import { desktopBridge } from "../host/desktopBridge";

export async function askMini(enabled: boolean): Promise<void> {
  const bridge = desktopBridge();
  if (!bridge) throw new Error("mini");
  await bridge.invoke("mini", { enabled });
}

export async function askRecital(enabled: boolean): Promise<void> {
  const bridge = desktopBridge();
  if (bridge) {
    await bridge.invoke("recital", { enabled });
    return;
  }
  if (enabled) {
    if (!document.fullscreenElement) await document.documentElement.requestFullscreen?.();
  } else if (document.fullscreenElement) await document.exitFullscreen();
}
