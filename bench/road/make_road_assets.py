#!/usr/bin/env python3
"""Writes the road workload's asset folder: project settings (layers and the collision
matrix), the hero and chunk prefabs, and one scene per monitoring side.

usage: make_road_assets.py OUT_DIR

side=road: every road trigger carries its own handler (RoadItem) and the hero's sensors none;
side=hero: the three sensors carry one handler each (HeroSensor) and road triggers none.
"""
import json
import os
import sys

CHUNK_LEN = 10.0
COINS_PER_CHUNK = 10
PIECES_PER_OBSTACLE = 6

LAYERS = ["Default", "", "", "", "", "", "", "",
          "Coin", "Prop", "Enemy", "ObstacleTrigger", "Piece", "CoinSensor", "PropSensor", "Contact"]

# Five allowed pairs; road objects never meet each other, pieces meet only pieces.
MATRIX = {
    "onlyCollide": {
        "Coin": ["CoinSensor"],
        "Prop": ["PropSensor"],
        "Enemy": ["Contact"],
        "ObstacleTrigger": ["Contact"],
        "Piece": ["Piece"],
        "CoinSensor": ["Coin"],
        "PropSensor": ["Prop"],
        "Contact": ["Enemy", "ObstacleTrigger"],
    }
}


def sphere(radius, trigger=True):
    return {"type": "SphereCollider", "fields": {"radius": radius, "isTrigger": trigger}}


def box(size, trigger=True):
    return {"type": "BoxCollider", "fields": {"size": list(size), "isTrigger": trigger}}


def obj(name, layer, pos, components, children=None):
    o = {"name": name, "layer": layer, "transform": {"position": list(pos)}, "components": components}
    if children:
        o["children"] = children
    return o


def road_item(kind, side):
    return [{"type": "RoadItem", "fields": {"kind": kind}}] if side == "road" else []


def chunk_prefab(side, pieces):
    # The coin row sits in one lane per chunk: the bench moves "Coins" sideways.
    coins = [obj("Coin%d" % k, "Coin", (0.5 + k, 1, 0), [sphere(0.5)] + road_item("Coin", side))
             for k in range(COINS_PER_CHUNK)]
    children = [{"name": "Coins", "children": coins}]
    # enemy 0 in the hero's lane (hit), enemy 1 in a side lane (missed)
    for e in range(2):
        children.append(obj("Enemy%d" % e, "Enemy", (2.5 + 5.0 * e, 1, 2.0 * e),
                            [box((1, 2, 1))] + road_item("Enemy", side)))
    # obstacle: a trigger box around a 2 x 3 wall of kinematic pieces, in the hero's lane
    wall = []
    for p in range(PIECES_PER_OBSTACLE if pieces else 0):
        wall.append(obj("Piece%d" % p, "Piece", (0, 0.5 + (p // 2) - 1.5, -0.5 + (p % 2)),
                        [box((0.9, 0.9, 0.9), trigger=False),
                         {"type": "Rigidbody", "fields": {"isKinematic": True}}]))
    children.append(obj("Obstacle", "ObstacleTrigger", (5.0, 1.5, 0),
                        [box((1.2, 3, 2))] + road_item("Obstacle", side), wall))
    # prop in a side lane; the prop sensor (r = 10) reaches it
    children.append(obj("Prop", "Prop", (9.0, 1, -2.0), [sphere(0.5)] + road_item("Prop", side)))
    return {"root": {"name": "Chunk", "children": children}}


def hero_prefab(side):
    def sensor(name, layer, collider, kind):
        comps = [collider]
        if side == "hero":
            comps.append({"type": "HeroSensor", "fields": {"kind": kind}})
        return obj(name, layer, (0, 1, 0), comps)

    return {"root": {"name": "Hero", "children": [
        sensor("CoinSensor", "CoinSensor", sphere(10.0), "Coin"),
        sensor("PropSensor", "PropSensor", sphere(10.0), "Prop"),
        sensor("ContactBox", "Contact", box((1, 2, 1)), "Contact"),
    ]}}


def scene(side):
    return {"objects": [
        {"prefab": "Prefabs/Hero-%s.prefab" % side, "name": "Hero"},
        {"name": "Road", "components": [{"type": "RoadBench", "fields": {
            "chunk": "Prefabs/Chunk-%s.prefab" % side,
            "chunkWithoutPieces": "Prefabs/Chunk-%s-nopieces.prefab" % side,
            "chunkLength": CHUNK_LEN}}]},
    ]}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1) + "\n"
    try:
        with open(path) as f:
            if f.read() == text:
                return  # unchanged: keep the time stamp
    except OSError:
        pass
    with open(path, "w") as f:
        f.write(text)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_road_assets.py OUT_DIR")
    out = sys.argv[1]
    write(os.path.join(out, "ProjectSettings.json"), {"layers": LAYERS, "layerCollisionMatrix": MATRIX})
    for side in ("road", "hero"):
        write(os.path.join(out, "Prefabs", "Hero-%s.prefab" % side), hero_prefab(side))
        write(os.path.join(out, "Prefabs", "Chunk-%s.prefab" % side), chunk_prefab(side, True))
        write(os.path.join(out, "Prefabs", "Chunk-%s-nopieces.prefab" % side), chunk_prefab(side, False))
        write(os.path.join(out, "Road-%s.scene" % side), scene(side))


if __name__ == "__main__":
    main()
