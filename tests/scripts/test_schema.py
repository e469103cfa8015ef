"""The committed JSON Schemas are what the build's components say, every shipped file passes them,
and the mistakes an editor should flag as you type do not. RUNNER names the runner to ask."""
import glob
import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
RUNNER = os.environ.get("RUNNER", os.path.join(ROOT, "build", "dev", "app", "runner"))

try:
    import jsonschema
except ImportError:  # the check of the schema files themselves still runs
    jsonschema = None


def schema(name):
    with open(os.path.join(ROOT, "schema", name)) as f:
        return json.load(f)


class SchemaTest(unittest.TestCase):
    def test_committed_schemas_match_the_build(self):
        run = subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make-schema.py"), "--check", RUNNER],
                             capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    @unittest.skipIf(jsonschema is None, "python3-jsonschema is not installed")
    def test_shipped_files_pass_and_mistakes_do_not(self):
        objects = jsonschema.Draft7Validator(schema("object-file.schema.json"))
        data = jsonschema.Draft7Validator(schema("data-asset.schema.json"))
        levels = jsonschema.Draft7Validator(schema("LevelInfoBean.schema.json"))
        for pattern, v in (("*.scene", objects), ("*.prefab", objects), ("*.asset", data)):
            for path in glob.glob(os.path.join(ROOT, "assets", "**", pattern), recursive=True):
                with open(path) as f:
                    errors = [e.message for e in v.iter_errors(json.load(f))]
                self.assertEqual(errors, [], path)
        with open(os.path.join(ROOT, "assets", "Tables", "LevelInfo.json")) as f:
            self.assertTrue(levels.is_valid(json.load(f)))

        def spawner(fields):
            return {"objects": [{"name": "Road", "components": [{"type": "ChunkSpawner", "fields": fields}]}]}
        mistakes = [
            (objects, spawner({"chunk": []})),                                  # misspelt field
            (objects, spawner({"axis": "Sideways"})),                           # enum value
            (objects, spawner({"movingSpeed": "fast"})),                        # wrong kind of value
            (objects, {"objects": [{"components": [{"type": "ChunkSpawnr"}]}]}),  # component name
            (objects, {"objects": [{"layer": "Enemies"}]}),                     # layer name
            (objects, {"root": {"transform": {"position": [0, 1]}}}),           # a 3-vector of two
            (data, {"type": "GameConfigBean", "fields": {"mCoinValu": 10}}),
            (levels, [{"id": 1, "nmae": "Level1"}]),
        ]
        for v, doc in mistakes:
            self.assertFalse(v.is_valid(doc), json.dumps(doc))


if __name__ == "__main__":
    unittest.main()
