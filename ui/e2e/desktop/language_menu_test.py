"""The language menu in the real desktop application on a system without Japanese, Chinese or Thai
fonts: fontconfig sees only the shipped music font, so every name in the open list must be drawn
by a shipped face the page has loaded, and so must the whole screen once Japanese is chosen.
Screenshots of the open list and of the Japanese screen are kept to look at.

Run by scripts/test as:
  xvfb-run -a -s "-screen 0 1920x1080x24" python3 ui/e2e/desktop/language_menu_test.py build/release/bin/veltano
"""
import base64
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(UI), "app", "e2e"))
import desktop_test  # noqa: E402
from desktop_test import App, wait_for  # noqa: E402

SHOTS = os.path.join(UI, "test-results", "languages")
MENU = "button[aria-haspopup=listbox]"
NAMES = ["English", "日本語", "한국어", "简体中文", "繁體中文", "Deutsch", "Français", "Español", "Italiano",
         "Português", "Nederlands", "Polski", "Русский", "Türkçe", "Svenska", "Dansk", "Suomi",
         "Bahasa Indonesia", "Tiếng Việt", "ไทย"]

# Each visible character under the element `args[0]` against its element's font stack: the first family with a face
# whose range holds it, and whether that face (at the element's weight, where it has one) is loaded.
COVERAGE = """
await document.fonts.ready;
const unquote = (name) => name.trim().replace(/^["']|["']$/g, "");
const faces = [...document.fonts].map((face) => ({
  family: unquote(face.family),
  weights: face.weight.split(" ").map(Number),
  loaded: face.status === "loaded",
  ranges: face.unicodeRange.split(",").map((part) => {
    const [from, to] = part.trim().slice(2).split("-");
    return [parseInt(from, 16), parseInt(to ?? from, 16)];
  }),
}));
const faults = new Set();
const walker = document.createTreeWalker(document.querySelector(args[0]), NodeFilter.SHOW_TEXT);
for (let node = walker.nextNode(); node; node = walker.nextNode()) {
  const element = node.parentElement;
  const box = element.getBoundingClientRect();
  if (element.closest("script, style, option") || box.width === 0 || box.height === 0) continue;
  const style = getComputedStyle(element);
  if (style.visibility === "hidden") continue;
  const families = style.fontFamily.split(",").map(unquote);
  const weight = Number(style.fontWeight);
  for (const char of node.textContent.replace(/\\s/g, "")) {
    const code = char.codePointAt(0);
    const covering = (family) => faces.filter((face) => face.family === family && face.ranges.some(([a, b]) => code >= a && code <= b));
    const family = families.find((name) => covering(name).length > 0);
    if (family === undefined) { faults.add(`${char} in ${families[0]}: no shipped face`); continue; }
    const all = covering(family);
    const exact = all.filter((face) => weight >= face.weights[0] && weight <= (face.weights[1] ?? face.weights[0]));
    if (!(exact.length > 0 ? exact : all).some((face) => face.loaded)) faults.add(`${char}: ${family} ${weight} not loaded`);
  }
}
// A face with no declared range claims every character and would pass the check above.
const unranged = faces.filter((face) => face.family !== "Bravura" && face.ranges.length === 1 && face.ranges[0][0] === 0 && face.ranges[0][1] === 0x10ffff)
  .map((face) => face.family);
return { faults: [...faults], unranged: [...new Set(unranged)] };
"""


def bare_fontconfig(folder):
    """A fontconfig file that knows only the shipped music font, which holds no letters."""
    music = os.path.join(UI, "node_modules", "@vexflow-fonts", "bravura")
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w") as conf:
        conf.write(f'<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                   f"<fontconfig><dir>{music}</dir><cachedir>{folder}/fontcache</cachedir></fontconfig>\n")
    return path


class LanguageMenuWithoutSystemFonts(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="veltano-languages-")
        self.app = App(self.home, env={"FONTCONFIG_FILE": bare_fontconfig(self.home)})

    def tearDown(self):
        self.app.close()
        shutil.rmtree(self.home, ignore_errors=True)

    def coverage(self, root):
        found = self.app.driver.execute_async(COVERAGE, root)
        self.assertNotIn("error", found)
        return found["ok"]

    def shoot(self, name):
        """Keeps a screenshot to look at. It is no check: WebKit's snapshot for WebDriver at times never
        answers on a saturated machine while the page itself answers at once, so a shot that does not
        come within 15 s is noted and skipped."""
        try:
            picture = self.app.driver.command("GET", "/screenshot", timeout=15)
        except TimeoutError:
            print(f"\nscreenshot {name} not taken: WebKit's snapshot did not answer within 15 s", file=sys.stderr)
            return
        os.makedirs(SHOTS, exist_ok=True)
        with open(os.path.join(SHOTS, name), "wb") as shot:
            shot.write(base64.b64decode(picture))

    def test_every_name_in_the_open_list_is_drawn_by_a_loaded_shipped_face(self):
        driver = self.app.driver
        wait_for(driver, "return document.querySelector('.start-stop') !== null;", True)
        driver.execute("document.querySelector(\"header button[aria-label='Settings']\").click();")
        self.assertTrue(wait_for(driver, f"return document.querySelector('{MENU}') !== null;", True))
        driver.execute(f"document.querySelector('{MENU}').click();")
        self.assertTrue(wait_for(driver, "return document.querySelector('[role=listbox]') !== null;", True))
        names = "return [...document.querySelectorAll('[role=option]')].map((option) => option.textContent);"
        self.assertEqual(driver.execute(names), NAMES)
        self.assertEqual(self.coverage("[role=listbox]"), {"faults": [], "unranged": []})
        self.shoot("desktop-language-list.png")
        driver.execute("const list = document.querySelector('[role=listbox]'); list.scrollTop = list.scrollHeight;")
        self.shoot("desktop-language-list-end.png")
        # Chosen from the list, Japanese is drawn by the shipped faces on the whole screen too.
        driver.execute("[...document.querySelectorAll('[role=option]')].find((option) => option.lang === 'ja').click();")
        self.assertEqual(wait_for(driver, f"return document.querySelector('{MENU}').textContent;", "日本語"), "日本語")
        driver.execute("document.querySelector('.dialog-head button').click();")
        self.assertTrue(wait_for(driver, "return document.querySelector('[role=dialog]') === null;", True))
        self.assertEqual(self.coverage("body"), {"faults": [], "unranged": []})
        self.shoot("desktop-ja-main.png")


if __name__ == "__main__":
    desktop_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
