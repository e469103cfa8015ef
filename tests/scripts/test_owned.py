"""Generators own only what they made: scripts/owned.py, and make-levels.py on a copy of assets/
with a level of one's own beside the generated ones."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "..", "..", "scripts")
ASSETS = os.path.join(HERE, "..", "..", "assets")
sys.path.insert(0, SCRIPTS)
import owned  # noqa: E402


def put(root, address, text):
    path = os.path.join(root, address)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def read(root, address):
    with open(os.path.join(root, address)) as f:
        return f.read()


class Generate:
    """A generator that makes `files` (address -> text), or fails half-way when `fail`."""

    def __init__(self, dest, files, fail=False):
        self.dest, self.files, self.fail = dest, files, fail

    def __call__(self):
        with owned.Output(self.dest, "make-test") as stage:
            for i, (a, text) in enumerate(sorted(self.files.items())):
                if self.fail and i == 1:
                    raise RuntimeError("half-way")
                put(stage, a, text)


class OutputTest(unittest.TestCase):
    def setUp(self):
        self.dest = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dest)

    def test_a_rerun_removes_its_own_stale_files_and_keeps_hand_made_ones(self):
        put(self.dest, "Levels/Mine.scene", "mine")
        Generate(self.dest, {"Levels/A.scene": "a", "Levels/Old/B.prefab": "b"})()
        Generate(self.dest, {"Levels/A.scene": "a2"})()
        self.assertEqual(read(self.dest, "Levels/A.scene"), "a2")
        self.assertFalse(os.path.exists(os.path.join(self.dest, "Levels/Old")))  # emptied folder pruned
        self.assertEqual(read(self.dest, "Levels/Mine.scene"), "mine")
        self.assertEqual(owned.read_manifest(self.dest, "make-test"), ["Levels/A.scene"])

    def test_a_failed_run_changes_nothing(self):
        Generate(self.dest, {"A.scene": "a", "B.scene": "b"})()
        with self.assertRaises(RuntimeError):
            Generate(self.dest, {"A.scene": "new", "B.scene": "new", "C.scene": "c"}, fail=True)()
        self.assertEqual((read(self.dest, "A.scene"), read(self.dest, "B.scene")), ("a", "b"))
        self.assertFalse(os.path.exists(os.path.join(self.dest, "C.scene")))

    def test_hand_made_and_hand_edited_files_are_left_alone_and_become_the_makers(self):
        Generate(self.dest, {"A.scene": "a", "Gone.scene": "g"})()
        put(self.dest, "B.scene", "mine")            # where the script would now put one of its own
        put(self.dest, "A.scene", "edited by hand")  # a generated file changed since
        put(self.dest, "Gone.scene", "kept")         # edited, then no longer made: not removed either
        Generate(self.dest, {"A.scene": "a2", "B.scene": "b", "C.scene": "c"})()
        self.assertEqual([read(self.dest, a) for a in ("A.scene", "B.scene", "C.scene", "Gone.scene")],
                         ["edited by hand", "mine", "c", "kept"])
        self.assertEqual(owned.read_manifest(self.dest, "make-test"), ["C.scene"])
        os.remove(os.path.join(self.dest, "A.scene"))  # deleted: the script makes it again
        Generate(self.dest, {"A.scene": "a2", "C.scene": "c"})()
        self.assertEqual(read(self.dest, "A.scene"), "a2")

    def test_a_partial_run_keeps_the_scripts_other_files(self):
        Generate(self.dest, {"A.scene": "a", "B.scene": "b"})()
        with owned.Output(self.dest, "make-test", partial=True) as stage:
            put(stage, "A.scene", "a2")
        self.assertEqual((read(self.dest, "A.scene"), read(self.dest, "B.scene")), ("a2", "b"))
        self.assertEqual(owned.read_manifest(self.dest, "make-test"), ["A.scene", "B.scene"])

    def test_a_first_run_takes_on_files_that_are_already_what_it_makes(self):
        put(self.dest, "A.scene", "a")
        Generate(self.dest, {"A.scene": "a"})()
        self.assertEqual(owned.read_manifest(self.dest, "make-test"), ["A.scene"])

    def test_compare_names_each_kind_of_difference(self):
        made = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, made)
        Generate(self.dest, {"A.scene": "a", "B.scene": "b", "Gone.scene": "g"})()
        put(self.dest, "A.scene", "edited by hand")
        os.remove(os.path.join(self.dest, "B.scene"))
        put(self.dest, "Mine.scene", "mine")  # not listed: never compared
        Generate(made, {"A.scene": "a", "B.scene": "b"})()
        self.assertEqual(owned.compare(made, self.dest, "make-test", "check"), 3)  # A differs, B missing, Gone stale
        Generate(self.dest, {"A.scene": "a", "B.scene": "b"})()
        self.assertEqual(owned.compare(made, self.dest, "make-test", "check"), 0)


class HandMadeLevelTest(unittest.TestCase):
    """A level made by copying Level3's files survives make-levels.py and passes its check."""

    def test_copied_level_survives_the_generator(self):
        work = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, work)
        for name in ("Levels", ".made-by-make-levels", "Heroes", "Config", "Start.scene"):
            src = os.path.join(ASSETS, name)
            (shutil.copytree if os.path.isdir(src) else shutil.copyfile)(src, os.path.join(work, name))
        levels = os.path.join(work, "Levels")
        shutil.copytree(os.path.join(levels, "Level3"), os.path.join(levels, "Level11"))
        scene = read(levels, "Level3.scene").replace("Levels/Level3/", "Levels/Level11/")
        data = json.loads(scene)
        put(levels, "Level11.scene", json.dumps(data))
        put(levels, "Level3/Mine.prefab", "{}")  # a hand-made chunk inside a generated level's folder
        made = subprocess.run([sys.executable, os.path.join(SCRIPTS, "make-levels.py"), work],
                              capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.assertEqual(read(levels, "Level11.scene"), json.dumps(data))
        self.assertEqual(sorted(os.listdir(os.path.join(levels, "Level11"))),
                         sorted(os.listdir(os.path.join(ASSETS, "Levels", "Level3"))))
        self.assertTrue(os.path.exists(os.path.join(levels, "Level3/Mine.prefab")))
        fresh = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, fresh)
        subprocess.run([sys.executable, os.path.join(SCRIPTS, "make-levels.py"), fresh], check=True)
        self.assertEqual(owned.compare(fresh, work, "make-levels", "check-levels"), 0)


if __name__ == "__main__":
    unittest.main()
