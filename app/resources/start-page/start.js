// Says which host runs the page: the desktop bridge, or a plain browser.
const bridge = window.__VELTANO_BRIDGE__;
const line = document.getElementById("host");
if (bridge) {
  bridge.version().then((version) => { line.textContent = `Desktop host ${version}`; });
} else {
  line.textContent = "Running in a browser.";
}
