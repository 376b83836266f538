"""scripts/check-layout against small trees: each rule broken once, and the allowed forms."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "check-layout")

ALLOWED = {
    "ui/src/screens/metro/tab.tsx": 'import type { AppContext } from "../../app/context";\nimport { patch } from "../../model/pattern";\n',
    "ui/src/main/root.tsx": 'import { Tab } from "../screens/metro/tab";\nimport { createApplication } from "../app/application";\n',
    "ui/src/storage/keys.ts": '// import { x } from "../screens/old";\nimport { MODELS } from "../model/designs";\n',
    "ui/src/session/practice.ts": 'import { Studio } from "../audio/studio";\nimport { grade } from "../practice/grading";\nimport { texts } from "../texts";\n',
    "ui/src/texts/index.ts": 'import { LANGUAGES } from "../model/languages";\nimport { LEVELS } from "./keys";\n',
    "ui/src/app/setup.ts": 'import { lib } from "preact";\nimport { bridge } from "../host/desktopBridge";\n',
    "app/src/commands.cpp": '#include "commands.h"\n#include "platform/save_dialog.h"\n',
    "app/src/platform/gtk_save_dialog.cpp": "#include <gtk/gtk.h>\n",
    "app/src/shell/bridge.cpp": '#include <webkit2/webkit2.h>\n#include "commands.h"\n#include "bridge/envelope.h"\n',
    "app/src/bridge/envelope.cpp": '#include <nlohmann/json.hpp>\n#include "commands.h"\n#include "platform/main_thread.h"\n',
    "app/src/midi/service.cpp": '#include <thread>\n#include "closable_queue.h"\n#include "platform/midi_ports.h"\n',
    "app/src/platform/glib_posting.cpp": "#include <glib.h>\n",
    "core/src/lib/transport.cpp": '#include <array>\n#include <cmath>\n#include "click_bank.h"\n// no std::vector here\nconst char* name = "new std::string";\n',
}

BROKEN = {
    "storage imports a screen": ("ui/src/storage/settings.ts", 'import { THEMES } from "../screens/themes";\n'),
    "model imports the app layer": ("ui/src/model/pattern.ts", 'export { start } from "../app/actions";\n'),
    "practice loads a screen lazily": ("ui/src/practice/coach.ts", 'const view = import("../screens/coach");\n'),
    "screens take a value from the app layer": ("ui/src/screens/header.tsx", 'import { store } from "../app/store";\n'),
    "a room takes a type from above": ("ui/src/history/lines.ts", 'import type { Texts } from "../screens/texts";\n'),
    "a room imports one beside it": ("ui/src/audio/studio.ts", 'import { PracticeSegment } from "../practice/segment";\n'),
    "the texts import storage": ("ui/src/texts/build.ts", 'import { loadSettings } from "../storage/settings";\n'),
    "the app layer imports the composition": ("ui/src/app/effects.ts", 'import { Root } from "../main/root";\n'),
    "a file outside every room": ("ui/src/entry.tsx", 'import { Root } from "./main/root";\n'),
    "an import of a folder that is no room": ("ui/src/model/pattern.ts", 'import { x } from "../util/x";\n'),
    "commands include the shell": ("app/src/commands.h", '#include "shell/window.h"\n'),
    "commands include GTK": ("app/src/commands_table.cpp", "#include <gtk/gtk.h>\n"),
    "platform includes the shell": ("app/src/platform/save_dialog.h", '#include "../shell/main_thread.h"\n'),
    "bridge includes the shell": ("app/src/bridge/ordered_channel.cpp", '#include "shell/bridge.h"\n'),
    "bridge includes WebKit": ("app/src/bridge/page_script.cpp", "#include <webkit2/webkit2.h>\n"),
    "midi includes the shell": ("app/src/midi/worker.h", '#include "../shell/main_thread.h"\n'),
    "midi includes GLib": ("app/src/midi/service.cpp", "#include <glib.h>\n"),
    "engine core uses atomics": ("core/src/lib/click_bank.cpp", "#include <atomic>\n"),
    "engine core reaches the native stream": ("core/src/lib/transport.h", '#include "../native/stream.h"\n'),
    "engine core includes an unknown header": ("core/src/lib/transport.h", '#include "platform/clock.h"\n'),
    "engine core does I/O": ("core/src/lib/conversions.h", "#include <cstdio>\n"),
    "engine core takes a system header": ("core/src/lib/conversions.h", "#include <sys/time.h>\n"),
    "engine core allocates": ("core/src/lib/song_fields.cpp", "float* f() { return new float[4]; }\n"),
}


def write_tree(root, files):
    for relative, text in files.items():
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
    for header in ("app/src/shell/window.h", "app/src/shell/main_thread.h", "app/src/shell/bridge.h", "app/src/commands.h",
                   "app/src/platform/save_dialog.h", "app/src/platform/main_thread.h", "app/src/platform/midi_ports.h",
                   "app/src/closable_queue.h", "app/src/bridge/envelope.h", "core/src/lib/click_bank.h",
                   "core/src/native/stream.h"):
        path = os.path.join(root, header)
        if not os.path.exists(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, files)
        return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class CheckLayoutTest(unittest.TestCase):
    def test_allowed_forms_pass(self):
        result = run_check(ALLOWED)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_broken_rule_fails_naming_the_file(self):
        for name, (relative, text) in BROKEN.items():
            with self.subTest(name):
                result = run_check({**ALLOWED, relative: text})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(relative, result.stderr)


if __name__ == "__main__":
    unittest.main()
