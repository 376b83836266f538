import { render } from "preact";
import { App } from "./screens/app";

const root = document.getElementById("app");
if (root) render(<App />, root);
