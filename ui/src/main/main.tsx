import { render } from "preact";
import "../screens/theme.css";
import "../screens/frame/frame.css";
import "../screens/metro/metro.css";
import { firstScreenFaces } from "../screens/firstScreenFaces";
import { Root } from "./root";
import { installThemes } from "../app/themeStyle";

installThemes(document);
const root = document.getElementById("app");
void firstScreenFaces().then(() => {
  if (root) render(<Root />, root);
});
