"""Includes go one way: each rule names a part of the tree and what it must not include, with why.
A new include against a rule fails here with the file and line, before the cycle sets in."""
import os
import re
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# (files starting with, must not include a header starting with, why)
RULES = [
    ("engine/", "game/", "the engine knows nothing of the game"),
    ("game/ui/framework/", "game/ui/screens/", "screens build on the framework; it reaches them by UIType"),
    ("game/data/", "game/ui/", "the data layer reports upward (GameEvent) and lets the UI tell the player"),
    ("engine/render/", "engine/animation/", "animation hands the renderer what it draws"),
    ("engine/assets/", "engine/host/", "checkers that need a running host live in app/"),
    # The engine hands these their state when it starts; they must not reach up to it.
    ("engine/platform/", "engine/core/Engine.h", "the engine sets the current application and settings"),
    ("engine/input/", "engine/core/Engine.h", "the engine sets the current input"),
    ("engine/core/Time.", "engine/core/Engine.h", "the engine sets the current time"),
    ("engine/core/Routine.", "engine/core/Engine.h", "routines read the time the engine set"),
    ("engine/core/RoutineScheduler.", "engine/core/Engine.h", "routines read the time the engine set"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def violations(root, rules=RULES):
    """Every include against a rule, as 'file:line: includes X (why)'."""
    found = []
    for top in ("engine", "game"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                applying = [r for r in rules if rel.startswith(r[0])]
                if not applying:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        for _, banned, why in applying:
                            if m.group(1).startswith(banned):
                                found.append(f"{rel}:{number}: includes {m.group(1)} ({why})")
    return found


class Layers(unittest.TestCase):
    def test_the_tree_keeps_every_rule(self):
        self.assertEqual(violations(ROOT), [])

    def test_a_breach_is_named_by_file_and_line(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "game/ui/framework"))
            with open(os.path.join(root, "game/ui/framework/UIManager.cpp"), "w") as f:
                f.write('#include "game/ui/framework/UIManager.h"\n\n#include "game/ui/screens/UIToast/UIToast.h"\n')
            found = violations(root)
            self.assertEqual(len(found), 1)
            self.assertTrue(found[0].startswith("game/ui/framework/UIManager.cpp:3: includes game/ui/screens/"), found)


if __name__ == "__main__":
    unittest.main()
