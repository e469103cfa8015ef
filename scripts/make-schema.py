#!/usr/bin/env python3
"""Writes JSON Schemas for the files a game maker edits by hand, from what the build itself knows
(`runner --list-components --json`), so an editor completes and checks them as you type:

  schema/object-file.schema.json   scenes (*.scene) and prefabs (*.prefab): objects, components and
                                   each component's designer fields (type, default, note)
  schema/data-asset.schema.json    data assets (*.asset), such as Config/GameConfig.asset
  schema/<Row>.schema.json         the tables, e.g. LevelInfoBean for Tables/LevelInfo.json
  schema/vscode-settings.json      the lines that tie them to the files in one common editor

    python3 scripts/make-schema.py [RUNNER]          # writes schema/ (RUNNER: build/dev/app/runner)
    python3 scripts/make-schema.py --check [RUNNER]  # fails when schema/ is not what the build says
"""
import json
import os
import subprocess
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "schema")
DRAFT = "http://json-schema.org/draft-07/schema#"


def field_properties(fields):
    props = {}
    for f in fields:
        s = dict(f["schema"])
        s["description"] = "%s (%s)" % (f["description"], f["type"])
        if f["default"] is not None:
            s["default"] = f["default"]
        props[f["name"]] = s
    return props


def typed(entries, name_key="type"):
    """`type` names one of the entries; `fields` then takes that entry's fields only."""
    rules = []
    for e in entries:
        rules.append({"if": {"properties": {name_key: {"const": e["name"]}}, "required": [name_key]},
                      "then": {"properties": {"fields": {"type": "object", "additionalProperties": False,
                                                         "properties": field_properties(e["fields"])}}}})
    return rules


def object_file(listing, layers):
    components = listing["components"]
    component = {
        "type": "object", "additionalProperties": False, "required": ["type"],
        "properties": {
            "type": {"enum": [c["name"] for c in components], "description": "a registered component"},
            "enabled": {"type": "boolean", "default": True},
            "fields": {"type": "object"},
        },
        "allOf": typed(components),
    }
    vec3 = {"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 3}
    transform = {"type": "object", "additionalProperties": False, "properties": {
        "position": vec3,
        "rotation": {"type": "array", "items": {"type": "number"}, "minItems": 3, "maxItems": 4,
                     "description": "Euler angles in degrees (Z, then X, then Y), or a quaternion [x, y, z, w]"},
        "scale": vec3}}
    common = {
        "name": {"type": "string", "default": "GameObject"},
        "layer": {"enum": layers, "default": "Default"},
        "active": {"type": "boolean", "default": True},
        "tag": {"type": "string"},
        "transform": {"$ref": "#/definitions/transform"},
    }
    obj = {"type": "object", "additionalProperties": False, "properties": dict(common, **{
        "prefab": {"type": "string", "description": "an instance of this prefab file"},
        "components": {"type": "array", "items": {"$ref": "#/definitions/component"}},
        "overrides": {"type": "array", "items": {"type": "object", "additionalProperties": False, "required": ["path"],
                                                  "properties": dict(common, **{
                                                      "path": {"type": "string", "description": "relative to the instance's root; \"\" for the root"},
                                                      "components": {"type": "array", "items": {"$ref": "#/definitions/component"}}})}},
        "children": {"type": "array", "items": {"$ref": "#/definitions/object"}},
    })}
    del obj["properties"]["overrides"]["items"]["properties"]["name"]  # an override cannot rename an object
    return {
        "$schema": DRAFT, "title": "Scene or prefab file",
        "description": "A scene lists its root objects; a prefab has one root (engine/assets/FORMAT.md).",
        "type": "object", "additionalProperties": False,
        "properties": {"objects": {"type": "array", "items": {"$ref": "#/definitions/object"}},
                       "root": {"$ref": "#/definitions/object"}},
        "definitions": {"object": obj, "component": component, "transform": transform},
    }


def data_asset(listing):
    types = listing["dataAssets"]
    return {"$schema": DRAFT, "title": "Data asset", "type": "object", "additionalProperties": False,
            "required": ["type"],
            "properties": {"type": {"enum": [t["name"] for t in types]}, "fields": {"type": "object"}},
            "allOf": typed(types)}


def table(t):
    return {"$schema": DRAFT, "title": "%s (%s)" % (t["name"], t["address"]), "type": "array",
            "items": {"type": "object", "additionalProperties": False, "properties": field_properties(t["fields"])}}


def vscode(listing):
    assoc = [{"fileMatch": ["assets/**/*.scene", "assets/**/*.prefab"], "url": "./schema/object-file.schema.json"},
             {"fileMatch": ["assets/**/*.asset"], "url": "./schema/data-asset.schema.json"}]
    for t in listing["tables"]:
        assoc.append({"fileMatch": ["assets/" + t["address"]], "url": "./schema/%s.schema.json" % t["name"]})
    return {"files.associations": {"*.scene": "json", "*.prefab": "json", "*.asset": "json"}, "json.schemas": assoc}


def files(listing):
    with open(os.path.join(ROOT, "assets", "ProjectSettings.json")) as f:
        layers = [name for name in json.load(f)["layers"] if name]
    out = {"object-file.schema.json": object_file(listing, layers), "data-asset.schema.json": data_asset(listing),
           "vscode-settings.json": vscode(listing)}
    for t in listing["tables"]:
        out["%s.schema.json" % t["name"]] = table(t)
    return {name: json.dumps(data, indent=1, ensure_ascii=False) + "\n" for name, data in out.items()}


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    runner = args[0] if args else os.path.join(ROOT, "build", "dev", "app", "runner")
    listing = json.loads(subprocess.run([runner, "--list-components", "--json"], check=True,
                                        capture_output=True, text=True).stdout)
    made = files(listing)
    if check:
        stale = []
        for name, text in made.items():
            path = os.path.join(OUT, name)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(name)
        for name in stale:
            print("make-schema: schema/%s is not what the build's components say: run scripts/make-schema.py" % name)
        return 1 if stale else 0
    os.makedirs(OUT, exist_ok=True)
    for name, text in made.items():
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
