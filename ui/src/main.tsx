import { render } from "preact";
import "./screens/theme.css";
import "./screens/frame/frame.css";
import "./screens/metro/metro.css";
import { Root } from "./screens/frame/root";
import { installThemes } from "./screens/themes";

installThemes(document);
const root = document.getElementById("app");
if (root) render(<Root />, root);
