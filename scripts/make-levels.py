#!/usr/bin/env python3
"""Writes the game's levels and the files that go with them, under assets/:

  Levels/Level<N>.scene            the ten level scenes (N = 1..10)
  Levels/Level<N>/*.prefab         each level's own road chunks (start, middle chunks, finish) and its
                                   enemies and obstacles in the theme's colours
  Levels/Common/*                  coins, props, enemies, obstacles, end figure, their animators
  Heroes/Hero<key>.prefab          the hero the game loads: the model plus its sensors
  Config/GameConfig.asset          the tuning values
  Start.scene                      the start-up scene

Run it as `python3 scripts/make-levels.py` (add -v for a summary of each level).
`make-levels.py --stress N DIR` writes the same files under DIR (never assets/) with Level1's road made
N chunks long, all laid out at once, for measuring how frame cost grows with road length; copy
assets/ to DIR first so the level finds its art, sounds and screens there.

The output is committed, with the list of what it made (assets/.made-by-make-levels); CI runs
this script again and checks that its own files have not changed, so edit the tables below. Files
it did not make (a level of your own, say Levels/Level11*, a hero, a screen) are yours: the script
never removes or overwrites them, and CI does not compare them. Geometry:
the road lies along +X (the hero looks along +X and stands at the origin), the road slides toward
-X, and the hero steers along Z between z = +LIMIT (left) and -LIMIT (right). Art prefabs under
assets/Art/ (facing +Z) are nested turned by 90 degrees when they exist; primitives stand in
otherwise.
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import owned  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")  # read: art, hero models
OUT = ROOT  # written; `make-levels.py DIR` writes under DIR instead (scripts/check-levels compares)
STRESS = 0  # --stress N: Level1's road is N chunks long
CHUNK = 20.0        # chunk length along the road (two art road tiles)
ROAD_HALF = 2.5     # half width of the road
LIMIT = 1.9         # steering limit either side
LANES = (1.6, 0.0, -1.6)  # left, middle, right
ROAD_START = -6.0   # x of the first chunk's start
# Pixels of drag per unit of steering: at 60 frames a second a drag of a third of the 540-pixel
# window takes the hero from the middle lane past an obstacle in it.
STEER_RATE = 12
TURN = (0, 90, 0)   # art faces +Z / -Z; the road here runs along +X


# ---------------------------------------------------------------- file helpers

def write(address, data):
    path = os.path.join(OUT, address)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def exists(address):
    return os.path.exists(os.path.join(ROOT, address))


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, layer=None, active=None,
        prefab=None, overrides=None):
    o = {}
    if prefab:
        o["prefab"] = prefab
    o["name"] = name
    if layer:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = r3(pos)
    if rot is not None:
        t["rotation"] = r3(rot)
    if scale is not None:
        t["scale"] = r3(scale) if isinstance(scale, (list, tuple)) else r3([scale] * 3)
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if overrides:
        o["overrides"] = overrides
    if children:
        o["children"] = children
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def mesh(kind, color, shading=None):
    f = {"mesh": kind, "color": color}
    if shading:
        f["shading"] = shading
    return comp("MeshRenderer", **f)


def shape(name, kind, color, pos, scale, rot=None, shading=None, layer=None, extra=None):
    comps = [mesh(kind, color, shading)]
    if extra:
        comps += extra
    return obj(name, pos=pos, rot=rot, scale=scale, comps=comps, layer=layer)


def box_collider(size, center=(0, 0, 0), trigger=False):
    f = {"size": r3(size)}
    if any(center):
        f["center"] = r3(center)
    if trigger:
        f["isTrigger"] = True
    return comp("BoxCollider", **f)


def sphere_collider(radius, center=(0, 0, 0), trigger=False):
    f = {"radius": round(radius, 3)}
    if any(center):
        f["center"] = r3(center)
    if trigger:
        f["isTrigger"] = True
    return comp("SphereCollider", **f)


def art(name):
    """The art prefab's address when art has made it."""
    address = "Art/%s.prefab" % name
    return address if exists(address) else None


# ---------------------------------------------------------------- effects

# Stand-ins for the effect prefabs until (or unless) art's are there.
EFFECT_FALLBACK = {
    "FX_Chufa": dict(loop=False, duration=0.3, startLifetime=0.45, startSpeed=6, startSize=0.35, startColor="#FFF2A8",
                     endColor="#FF9A5C00", bursts=[[0, 22]], rateOverTime=0, shape="Sphere", shapeRadius=0.3),
    "FX_Dunpai": dict(loop=True, duration=1, startLifetime=0.8, startSpeed=0.3, startSize=2.4, startColor="#8FD8FF55",
                      endColor="#C9F0FF00", rateOverTime=6, shape="Sphere", shapeRadius=0.1),
    "FX_Light": dict(loop=False, duration=0.3, startLifetime=0.6, startSpeed=3, startSize=0.45, startColor="#FFFFFF",
                     endColor="#FFF1A000", bursts=[[0, 18]], rateOverTime=0, shape="Sphere", shapeRadius=0.5),
    "FX_Wudi": dict(loop=True, duration=1, startLifetime=0.5, startSpeed=1.5, startSize=0.6, startColor="#FFB3F0",
                    endColor="#9AD0FF00", rateOverTime=30, shape="Sphere", shapeRadius=0.7),
    "FX_xishou": dict(loop=True, duration=1, startLifetime=0.7, startSpeed=-2.5, startSize=0.25, startColor="#FFE27A",
                      endColor="#FFE27A00", rateOverTime=18, shape="Sphere", shapeRadius=1.8),
    "Jida": dict(loop=False, duration=0.4, startLifetime=0.7, startSpeed=9, startSize=0.6, startColor="#FFFFFF",
                 endColor="#FF7A5C00", bursts=[[0, 40]], rateOverTime=0, shape="Sphere", shapeRadius=0.5),
}


def effect(name, node_name, pos=(0, 0, 0), active=False, lift=0.0):
    """`pos` is where a stand-in's particles start. An art effect brings its own heights above its
    root, which stands on the ground (raised by `lift`), and faces +Z like all art."""
    address = "Effects/%s.prefab" % name
    if exists(address):
        return obj(node_name, pos=(pos[0], lift, pos[2]), rot=TURN, prefab=address, active=active)
    f = dict(EFFECT_FALLBACK[name])
    f.update(playOnAwake=True, colorOverLifetime=True, endSizeFactor=0.3, simulationSpace="World",
             blendMode="Additive" if name in ("FX_Light", "Jida", "FX_Wudi") else "Alpha")
    if name == "FX_Dunpai":
        f["simulationSpace"] = "Local"
    return obj(node_name, pos=pos, active=active, comps=[comp("ParticleSystem", **f)])


# ---------------------------------------------------------------- themes

THEMES = [
    # name, sky top, horizon/fog, grass, road, road stripe, rail, scenery kinds, scenery colours
    dict(name="Meadow", sky="#7DB8F2", fog="#CFE8FA", grass="#9FD98A", road="#EFE3F5", stripe="#FFFFFF",
         rail="#FF9A8F", kinds=["tree", "bush", "tree", "rock"], colors=["#7CC576", "#9BD56F", "#F7B267", "#C9B79C"]),
    dict(name="Beach", sky="#6FC3F0", fog="#D6F1F5", grass="#F6E2B3", road="#FFF6E8", stripe="#8FDDE0",
         rail="#5BC0C8", kinds=["palm", "rock", "palm", "umbrella"], colors=["#5DBB8C", "#F2A0A0", "#FFD36E", "#D9C7A7"]),
    dict(name="Orchard", sky="#8AB6E8", fog="#F3E3CF", grass="#CFE08A", road="#F7EBDD", stripe="#FFFFFF",
         rail="#E8965A", kinds=["tree", "tree", "house", "bush"], colors=["#F29E4C", "#E76F51", "#F4D35E", "#A7C957"]),
    dict(name="Candy", sky="#C9A7F2", fog="#FBE1F0", grass="#FFC4DD", road="#E6FFF4", stripe="#FFFFFF",
         rail="#FF8FC2", kinds=["lollipop", "bush", "lollipop", "tower"], colors=["#FF8FB1", "#8FE3CF", "#FFE08A", "#B8A4FF"]),
    dict(name="Snow", sky="#9CC7F0", fog="#EEF5FB", grass="#F4F8FC", road="#DDEBF7", stripe="#FFFFFF",
         rail="#7FA8D9", kinds=["pine", "pine", "rock", "house"], colors=["#6FAF9A", "#8CC0A8", "#BFD7EA", "#F2B5A0"]),
    dict(name="Canyon", sky="#7EB5E8", fog="#F7DCC5", grass="#F2C49B", road="#FBEEE2", stripe="#FFFFFF",
         rail="#D9825B", kinds=["cactus", "rock", "mesa", "cactus"], colors=["#7DBE7A", "#E39A6F", "#D97B5A", "#F1B38A"]),
    dict(name="Lavender", sky="#9FA8F0", fog="#EDE3FA", grass="#BFA8E6", road="#FAF5FF", stripe="#FFFFFF",
         rail="#9B7FD9", kinds=["bush", "tree", "bush", "house"], colors=["#A58CE0", "#C7B3F2", "#F5C2E7", "#8FC9A8"]),
    dict(name="Sunset", sky="#F0A6A6", fog="#FCE2CF", grass="#F5C9A8", road="#FFF1E6", stripe="#FFE0B8",
         rail="#F28B82", kinds=["tower", "house", "tower", "lamp"], colors=["#F7B7A3", "#EA8C8C", "#FFD6A5", "#B5A7E6"]),
    dict(name="Lagoon", sky="#6CCAD9", fog="#D8F7F0", grass="#9EE6CF", road="#F2FFFB", stripe="#FFFFFF",
         rail="#3FB6A8", kinds=["palm", "rock", "bush", "palm"], colors=["#4FBF9F", "#7FD6C2", "#FFC98B", "#F6A6B2"]),
    dict(name="Starlight", sky="#5E6BC4", fog="#C8C6F2", grass="#8E9BE0", road="#EEF0FF", stripe="#FFE9A8",
         rail="#FFB86B", kinds=["lamp", "tower", "pine", "lamp"], colors=["#FFD56B", "#9DA8F0", "#C3B1F5", "#7FD1E8"]),
]


ART_THEMES = {
    # art theme per level, and its scenery pieces
    1: ("Meadow", ["TreeRound", "TreeRoundLight", "Bush", "Flowers", "House", "Rock"]),
    2: ("Beach", ["Palm", "Umbrella", "BeachRock", "BeachGrass"]),
    3: ("Candy", ["Lollipop", "LollipopBlue", "CandyCane", "Cupcake", "Gumdrop", "GumdropYellow"]),
    4: ("Autumn", ["TreeAutumn", "TreeAutumnRed", "Pumpkin", "HayBale", "BushAutumn", "Barn"]),
    5: ("Snow", ["PineSnow", "Snowman", "Igloo", "IceRock"]),
    6: ("Desert", ["Cactus", "Mesa", "DesertRock", "DryBush"]),
    7: ("Night", ["LampPost", "HouseNight", "PineNight", "BushNight"]),
    8: ("Sakura", ["CherryTree", "Lantern", "Gate", "BushSakura"]),
    9: ("Jungle", ["JungleTree", "Fern", "Mushroom", "BushJungle"]),
    10: ("Sky", ["Cloud", "Balloon", "Rainbow", "TreeSky"]),
}


# Each art theme dresses the same enemies and obstacles in colours of its own: the five enemies'
# bodies, their horns, the four bricks, and a tint laid over the crates, barrels and cones.
DRESS = {
    "Meadow": dict(enemies=["#F2707A", "#6FA8F5", "#6CCB5F", "#F2707A", "#6FA8F5"], horns="#FFF4DC",
                   bricks=["#FF9AB8", "#8EC5FF", "#FFE08A", "#9FE3C8"], tint="#FFFFFF"),
    "Beach": dict(enemies=["#FF8C69", "#3FB6C8", "#F5C55A", "#FF8C69", "#3FB6C8"], horns="#FFFFFF",
                  bricks=["#7FD6E0", "#FFD36E", "#FFB3A0", "#FFF6E8"], tint="#FFF1D6"),
    "Candy": dict(enemies=["#5FCFB0", "#9B86F0", "#F5C542", "#5FB8EE", "#9B86F0"], horns="#FF8FC2",
                  bricks=["#FF8FC2", "#8FE3CF", "#FFF1A8", "#C9B5FF"], tint="#FFD6EA"),
    "Autumn": dict(enemies=["#E8803A", "#B5543C", "#D9A441", "#8A9A3B", "#E8803A"], horns="#FFE9C2",
                   bricks=["#E76F51", "#F4A261", "#E9C46A", "#A7C957"], tint="#FFD9A8"),
    "Snow": dict(enemies=["#6FA8E8", "#8FB8DD", "#5FC0C8", "#A897E8", "#6FA8E8"], horns="#FFFFFF",
                 bricks=["#DDEFFF", "#A8D8F0", "#C9E4F5", "#FFFFFF"], tint="#D6ECFF"),
    "Desert": dict(enemies=["#D9825B", "#C9A063", "#8FB36A", "#E0A86A", "#D9825B"], horns="#FFF4DC",
                   bricks=["#E8B27A", "#D9825B", "#F2D2A0", "#C97B5A"], tint="#FFE2B8"),
    "Night": dict(enemies=["#7A6BD9", "#4E5FB0", "#9B7FD9", "#5F8FD0", "#7A6BD9"], horns="#FFE08A",
                  bricks=["#6F7BD9", "#9D8BF0", "#FFD56B", "#5FC0D0"], tint="#B8B8F0"),
    "Sakura": dict(enemies=["#D9607F", "#9B6BD0", "#F29E6B", "#6BA8D0", "#D9607F"], horns="#FFFFFF",
                   bricks=["#FFB7C9", "#FFFFFF", "#D98FB5", "#F5D0DC"], tint="#FFD6E2"),
    "Jungle": dict(enemies=["#5FB35A", "#3F9A7A", "#C9A63F", "#8AC24A", "#5FB35A"], horns="#FFE9A8",
                   bricks=["#7FC46A", "#C9A063", "#5FB3A0", "#E0C86A"], tint="#D8F0C0"),
    "Sky": dict(enemies=["#7FA8FF", "#FF9CC4", "#F5C542", "#7FD8B5", "#A897F0"], horns="#FFFFFF",
                bricks=["#FFFFFF", "#CFE3FF", "#FFE0F0", "#FFF4C2"], tint="#EAF2FF"),
}
# The loop each art theme plays (Sounds/<name>.wav, made by make-sounds.py).
MUSIC = {"Candy": "MusicSweet", "Sakura": "MusicSweet", "Sky": "MusicSweet", "Snow": "MusicNight",
         "Night": "MusicNight"}
BRICK_INDEX = {"BrickPink": 0, "BrickBlue": 1, "BrickYellow": 2, "BrickMint": 3}


def darker(color, k):
    v = [int(color[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(int(c * k) for c in v)


def renderer_override(path, **fields):
    return {"path": path, "components": [{"type": "MeshRenderer", "fields": fields}]}


def art_theme(n):
    name, pieces = ART_THEMES[n]
    if exists("Art/Road/%s/Road.prefab" % name) and exists("Art/Looks/%s.prefab" % name):
        return name, [q for q in pieces if exists("Art/Scenery/%s/%s.prefab" % (name, q))]
    return None, []


def scenery(kind, name, pos, color, rnd):
    """A pure-visual prop beside the road (facing does not matter much)."""
    if kind.startswith("Art/"):
        return obj(name, pos=pos, rot=(0, rnd.choice([0, 90, 180, 270]), 0), scale=round(rnd.uniform(0.9, 1.25), 2),
                   prefab=kind)
    s = rnd.uniform(0.85, 1.3)
    kids = []
    if kind == "tree":
        kids = [shape("Trunk", "Cylinder", "#B08968", (0, 0.9 * s, 0), (0.35 * s, 0.9 * s, 0.35 * s)),
                shape("Crown", "Sphere", color, (0, 2.4 * s, 0), (2.0 * s, 1.9 * s, 2.0 * s))]
    elif kind == "bush":
        kids = [shape("Ball", "Sphere", color, (0, 0.5 * s, 0), (1.6 * s, 1.1 * s, 1.4 * s)),
                shape("Ball2", "Sphere", color, (0.6 * s, 0.4 * s, 0.4 * s), (1.0 * s, 0.8 * s, 1.0 * s))]
    elif kind == "rock":
        kids = [shape("Stone", "Sphere", color, (0, 0.35 * s, 0), (1.6 * s, 0.9 * s, 1.2 * s), rot=(0, rnd.uniform(0, 90), 0))]
    elif kind == "pine":
        kids = [shape("Trunk", "Cylinder", "#9C7A5B", (0, 0.6, 0), (0.3, 0.6, 0.3))]
        for i, (y, w) in enumerate(((1.5, 1.9), (2.4, 1.4), (3.2, 0.9))):
            kids.append(shape("Tier%d" % i, "Box", color, (0, y * s, 0), (w * s, 0.8 * s, w * s), rot=(0, 45, 0)))
    elif kind == "palm":
        kids = [shape("Trunk", "Cylinder", "#C8A27A", (0.25, 1.6 * s, 0), (0.3, 1.6 * s, 0.3), rot=(0, 0, -8)),
                shape("Leaves", "Sphere", color, (0.5, 3.3 * s, 0), (2.6 * s, 0.5 * s, 2.6 * s)),
                shape("Nut", "Sphere", "#A0785A", (0.45, 3.0 * s, 0.2), (0.35, 0.35, 0.35))]
    elif kind == "umbrella":
        kids = [shape("Pole", "Cylinder", "#FFFFFF", (0, 1.1, 0), (0.1, 1.1, 0.1)),
                shape("Top", "Sphere", color, (0, 2.2, 0), (2.4, 0.5, 2.4))]
    elif kind == "house":
        kids = [shape("Walls", "Box", "#FFF4E6", (0, 1.0 * s, 0), (2.4 * s, 2.0 * s, 2.2 * s)),
                shape("Roof", "Box", color, (0, 2.3 * s, 0), (1.8 * s, 1.8 * s, 2.3 * s), rot=(0, 0, 45)),
                shape("Door", "Box", "#B08968", (0, 0.5, 1.12 * s), (0.6, 1.0, 0.05))]
    elif kind == "lollipop":
        kids = [shape("Stick", "Cylinder", "#FFFFFF", (0, 1.0 * s, 0), (0.12, 1.0 * s, 0.12)),
                shape("Candy", "Sphere", color, (0, 2.3 * s, 0), (1.5 * s, 1.5 * s, 0.5 * s), rot=(0, rnd.uniform(0, 180), 0))]
    elif kind == "tower":
        h = rnd.uniform(3, 6)
        kids = [shape("Block", "Box", color, (0, h / 2, 0), (2.2, h, 2.2)),
                shape("Cap", "Box", "#FFFFFF", (0, h + 0.15, 0), (2.4, 0.3, 2.4))]
    elif kind == "lamp":
        kids = [shape("Pole", "Cylinder", "#7A7FA8", (0, 1.3, 0), (0.12, 1.3, 0.12)),
                shape("Light", "Sphere", color, (0, 2.75, 0), (0.55, 0.55, 0.55), shading="Unlit")]
    elif kind == "cactus":
        kids = [shape("Stem", "Capsule", color, (0, 1.1 * s, 0), (0.7 * s, 1.1 * s, 0.7 * s)),
                shape("Arm", "Capsule", color, (0.55 * s, 1.3 * s, 0), (0.4 * s, 0.5 * s, 0.4 * s), rot=(0, 0, -30))]
    elif kind == "mesa":
        h = rnd.uniform(2, 4)
        kids = [shape("Rock", "Box", color, (0, h / 2, 0), (3.5, h, 3.0)),
                shape("Top", "Box", "#F2C49B", (0, h + 0.1, 0), (3.7, 0.2, 3.2))]
    return obj(name, pos=pos, children=kids)


# ---------------------------------------------------------------- common prefabs

PROPS = {
    # type: (colour, value, seconds)
    "Magnet": ("#FF6B6B", 1.0, 6),
    "Enegy": ("#FFD23F", 30.0, 5),
    "Invicible": ("#6EC6FF", 0.5, 5),
    "AddSpeed": ("#7BD389", 0.5, 4),
    "SlowDown": ("#B39DDB", 0.35, 4),
}


def prop_prefab(kind):
    color, value, seconds = PROPS[kind]
    a = art("Pickups/Prop" + kind)
    body = obj("Look", prefab=a, rot=TURN) if a else obj("Look", children=[
        shape("Pad", "Cylinder", "#FFFFFF", (0, 0.05, 0), (1.1, 0.05, 1.1)),
        shape("Gem", "Sphere" if kind in ("Enegy", "Invicible") else "Box", color, (0, 0.9, 0), (0.7, 0.7, 0.7),
              rot=(0, 45, 45) if kind not in ("Enegy", "Invicible") else None),
        shape("Halo", "Sphere", color + "55", (0, 0.9, 0), (1.05, 1.05, 1.05), shading="Unlit"),
    ])
    root = obj("Prop_" + kind, layer="Prop",
               comps=[sphere_collider(0.7, (0, 0.9, 0), trigger=True),
                      comp("LevelPrpoBase", mPropTime=seconds, mPropType=kind, mValue=value)],
               children=[body])
    write("Levels/Common/Prop_%s.prefab" % kind, {"root": root})


def coin_prefab():
    a = art("Pickups/Coin")
    look = obj("Look", prefab=a, rot=TURN) if a else shape(
        "Look", "Cylinder", "#FFD24A", (0, 0, 0), (0.7, 0.07, 0.7), rot=(0, 0, 90))
    root = obj("Coin", comps=[sphere_collider(0.45, trigger=True),
                              comp("LevelCoinItem", mCollider="Coin", mAnimationSpeed=1.0)],
               children=[look])
    write("Levels/Common/Coin.prefab", {"root": root})


FIGURE_PARTS = ["Body", "Head", "ArmL", "ArmR", "LegL", "LegR"]


def figure(name, color, skin, scale=1.0, controller=None, accessory=None):
    """A box-and-capsule figure facing +Z: Body at (0, 1, 0) holding the head and limbs."""
    s = scale
    body_kids = [
        shape("Torso", "Capsule", color, (0, 0, 0), (0.8, 0.55, 0.6)),
        obj("Head", pos=(0, 0.75, 0), children=[shape("Face", "Sphere", skin, (0, 0, 0), (0.55, 0.55, 0.55))]),
        obj("ArmL", pos=(-0.48, 0.35, 0), children=[shape("Limb", "Capsule", color, (0, -0.35, 0), (0.22, 0.32, 0.22))]),
        obj("ArmR", pos=(0.48, 0.35, 0), children=[shape("Limb", "Capsule", color, (0, -0.35, 0), (0.22, 0.32, 0.22))]),
    ]
    if accessory:
        body_kids.append(accessory)
    kids = [
        obj("Body", pos=(0, 1.0, 0), children=body_kids),
        obj("LegL", pos=(-0.2, 0.55, 0), children=[shape("Limb", "Capsule", "#6B6F8F", (0, -0.3, 0), (0.26, 0.3, 0.26))]),
        obj("LegR", pos=(0.2, 0.55, 0), children=[shape("Limb", "Capsule", "#6B6F8F", (0, -0.3, 0), (0.26, 0.3, 0.26))]),
        shape("Shadow", "Cylinder", "#1A1A4030", (0, 0.02, 0), (1.0, 0.005, 1.0), shading="Unlit"),
    ]
    comps = [comp("Animator", controller=controller)] if controller else None
    return obj(name, scale=s, comps=comps, children=kids)


def enemy_controller():
    """Idle bounce, the tumble while knocked away and the fall, for a figure with Body at y = 0.5."""
    clips = {
        "Idle": {"length": 0.8, "tracks": [
            {"path": "Body", "position": [[0, 0, 0.5, 0], [0.4, 0, 0.6, 0], [0.8, 0, 0.5, 0]]},
            {"path": "ArmL", "rotation": [[0, 0, 0, -30], [0.4, 0, 0, -60], [0.8, 0, 0, -30]]},
            {"path": "ArmR", "rotation": [[0, 0, 0, 30], [0.4, 0, 0, 60], [0.8, 0, 0, 30]]}]},
        "Fly": {"length": 0.45, "tracks": [
            {"path": "Body", "position": [[0, 0, 1.0, 0], [0.22, 0, 1.5, 0], [0.45, 0, 1.0, 0]]},
            {"path": "Body", "rotation": [[0, 0, 0, 0], [0.22, 180, 0, 0], [0.45, 360, 0, 0]]},
            {"path": "ArmL", "rotation": [[0, 0, 0, -110], [0.45, 0, 0, -110]]},
            {"path": "ArmR", "rotation": [[0, 0, 0, 110], [0.45, 0, 0, 110]]}]},
        "Dead": {"length": 0.5, "tracks": [
            {"path": "Body", "position": [[0, 0, 0.9, 0], [0.5, 0, 0.25, 0.35]]},
            {"path": "Body", "rotation": [[0, 0, 0, 0], [0.5, 85, 0, 0]]},
            {"path": "ArmL", "rotation": [[0, 0, 0, -30], [0.5, 0, 0, -150]]},
            {"path": "ArmR", "rotation": [[0, 0, 0, 30], [0.5, 0, 0, 150]]}]},
    }
    layers = [{"name": "Base", "defaultState": "Idle", "states": [
        {"name": "Idle", "clip": "Idle", "loop": True},
        {"name": "Fly", "clip": "Fly", "loop": True},
        {"name": "Dead", "clip": "Dead"}]}]
    write("Levels/Common/Enemy.controller.json", {"triggers": [], "clips": clips, "layers": layers})


def end_figure_controller():
    """The boss: idle sway, reeling from the punch, landing flat; its arms flail on the upper layer."""
    clips = {
        "Idle": {"length": 1.6, "tracks": [
            {"path": "Body", "position": [[0, 0, 1.5, 0], [0.8, 0, 1.6, 0], [1.6, 0, 1.5, 0]]},
            {"path": "ArmL", "rotation": [[0, -30, 0, -35], [0.8, -60, 0, -25], [1.6, -30, 0, -35]]},
            {"path": "ArmR", "rotation": [[0, -60, 0, 25], [0.8, -30, 0, 35], [1.6, -60, 0, 25]]}]},
        "Hit": {"length": 0.8, "tracks": [
            {"path": "Body", "position": [[0, 0, 1.5, 0], [0.4, 0, 2.6, 0.3], [0.8, 0, 2.0, 0.5]]},
            {"path": "Body", "rotation": [[0, 0, 0, 0], [0.4, 35, 0, 10], [0.8, 70, 0, -10]]}]},
        "Die": {"length": 0.6, "tracks": [
            {"path": "Body", "position": [[0, 0, 1.6, 0.5], [0.6, 0, 0.7, 1.2]]},
            {"path": "Body", "rotation": [[0, 70, 0, 0], [0.6, 90, 0, 0]]}]},
        "Flail": {"length": 0.3, "tracks": [
            {"path": "ArmL", "rotation": [[0, 0, 0, -150], [0.15, 0, 0, -100], [0.3, 0, 0, -150]]},
            {"path": "ArmR", "rotation": [[0, 0, 0, 150], [0.15, 0, 0, 100], [0.3, 0, 0, 150]]}]},
    }
    layers = [
        {"name": "Base", "defaultState": "Idle", "states": [
            {"name": "Idle", "clip": "Idle", "loop": True},
            {"name": "Hit", "clip": "Hit"},
            {"name": "Die", "clip": "Die"}]},
        {"name": "UpperBody", "weight": 0, "defaultState": "Empty", "states": [
            {"name": "Empty"}, {"name": "Hit", "clip": "Flail", "loop": True}]},
    ]
    write("Levels/Common/EndFigure.controller.json", {"triggers": [], "clips": clips, "layers": layers})


def animated(name, prefab, controller):
    """An art figure turned to face the hero, played by the game's own controller."""
    return obj(name, prefab=prefab, rot=TURN,
               overrides=[{"path": "", "components": [{"type": "Animator", "fields": {"controller": controller}}]}])


ENEMY_COLORS = ["#F28482", "#84A59D", "#F6BD60", "#9C89B8", "#4EA8DE"]


def enemy_prefab(i, dress=None, folder="Levels/Common"):
    color = dress["enemies"][i] if dress else ENEMY_COLORS[i]
    name = "Enemy%d" % i
    a = art("Enemies/" + ["Enemy", "EnemyBlue", "EnemyGreen", "Enemy", "EnemyBlue"][i])
    look = figure("Figure", color, "#FFE0C2", controller="Levels/Common/Enemy.controller.json",
                  accessory=shape("Band", "Box", "#FFFFFF", (0, 0.95, 0), (0.6, 0.12, 0.62)))
    look["transform"] = {"rotation": [0, -90, 0]}
    # Landing points ahead, where the punched enemy falls.
    lands = [obj("Land%d" % k, pos=(d, 0, 0)) for k, d in enumerate((9, 12, 15))]
    root = obj(name, layer="Enemy",
               comps=[box_collider((1.0, 1.7, 1.2), (0, 0.85, 0), trigger=True),
                      comp("LevelNormalEnemy", mCollider=name, mAnimator=name + "/Figure",
                           mDeadAnimationName="Dead", mFlyAnimationName="Fly", mEnegy=15,
                           mHitedEffect=name + "/HitFx", mHitedEndPoss=[name + "/Land%d" % k for k in range(3)],
                           mHitedFlyingTime=0.06, mAnimationEase="OutQuad")],
               children=[look, effect("FX_Chufa", "HitFx", (0, 1.2, 0))] + lands)
    if a:
        figure_obj = animated("Figure", a, "Levels/Common/Enemy.controller.json")
        if dress:
            parts = [("Body/Belly", color), ("Body/Head/Skull", color), ("Body/ArmL/Arm", color),
                     ("Body/ArmR/Arm", color), ("Body/ArmL/Fist", darker(color, 0.85)),
                     ("Body/ArmR/Fist", darker(color, 0.85)), ("FootL", darker(color, 0.7)),
                     ("FootR", darker(color, 0.7)), ("Body/Head/HornL", dress["horns"]),
                     ("Body/Head/HornR", dress["horns"])]
            # Every part fades as the figure passes the lens, so a passed or thrown enemy never hides the hero.
            plain = ["Shadow", "Body/Tummy", "Body/Head/EyeL", "Body/Head/EyeR", "Body/Head/PupilL",
                     "Body/Head/PupilR", "Body/Head/BrowL", "Body/Head/BrowR", "Body/Head/Mouth"]
            figure_obj["overrides"] += [renderer_override(path, color=c, fadeNearCamera=True) for path, c in parts]
            figure_obj["overrides"] += [renderer_override(path, fadeNearCamera=True) for path in plain]
        root["children"][0] = figure_obj
    write("%s/%s.prefab" % (folder, name), {"root": root})


OBSTACLES = {
    # name: list of pieces (kind, pos, scale, colour index); the trigger covers their bounds
    "Crates": [("Box", (0, 0.45, -0.5), (0.9, 0.9, 0.9)), ("Box", (0, 0.45, 0.5), (0.9, 0.9, 0.9)),
               ("Box", (0, 1.35, -0.5), (0.9, 0.9, 0.9)), ("Box", (0, 1.35, 0.5), (0.9, 0.9, 0.9))],
    "Barrels": [("Cylinder", (0, 0.55, z), (0.8, 0.55, 0.8)) for z in (-0.9, 0, 0.9)] +
               [("Cylinder", (0, 1.55, z), (0.8, 0.45, 0.8)) for z in (-0.45, 0.45)],
    "Fence": [("Box", (0, 0.6, z), (0.25, 1.2, 0.25)) for z in (-1.2, -0.4, 0.4, 1.2)] +
             [("Box", (0, 0.9, 0), (0.15, 0.25, 2.8)), ("Box", (0, 0.45, 0), (0.15, 0.25, 2.8))],
    "Pyramid": [("Box", (0, 0.4, z), (0.8, 0.8, 0.8)) for z in (-0.85, 0, 0.85)] +
               [("Box", (0, 1.2, z), (0.8, 0.8, 0.8)) for z in (-0.42, 0.42)] + [("Box", (0, 2.0, 0), (0.8, 0.8, 0.8))],
    "Blocks": [("Box", (0, 0.5, z), (1.0, 1.0, 0.95)) for z in (-1.5, -0.5, 0.5, 1.5)] +
              [("Box", (0, 1.4, z), (0.9, 0.8, 0.9)) for z in (-1.0, 0.0, 1.0)] + [("Sphere", (0, 2.2, 0), (0.8, 0.8, 0.8))],
}
OBSTACLE_COLORS = ["#F4A261", "#E76F51", "#90BE6D", "#F9C74F", "#577590", "#F28482"]

# The same five with art's pieces: (piece, bottom centre, size across x up x along).
_C, _B, _R, _T = "Obstacles/Crate", "Obstacles/Barrel", "Obstacles/BarrelRed", "Obstacles/TrafficCone"
_BRICKS = ["Obstacles/BrickPink", "Obstacles/BrickBlue", "Obstacles/BrickYellow", "Obstacles/BrickMint"]
ART_OBSTACLES = {
    "Crates": [(_C, (0, 0, z), (0.9, 0.9, 0.9)) for z in (-0.46, 0.46)] +
              [(_C, (0, 0.9, z), (0.9, 0.9, 0.9)) for z in (-0.46, 0.46)],
    "Barrels": [(_B if k % 2 else _R, (0, 0, z), (0.7, 1.0, 0.7)) for k, z in enumerate((-0.55, 0, 0.55))] +
               [(_R, (0, 1.0, z), (0.7, 1.0, 0.7)) for z in (-0.3, 0.3)],
    "Fence": [(_T, (0, 0, z), (0.6, 0.9, 0.6)) for z in (-0.6, -0.2, 0.2, 0.6)] +
             [(_BRICKS[k], (0, 0.9, z), (1.0, 0.5, 0.5)) for k, z in enumerate((-0.4, 0.4))],
    "Pyramid": [(_BRICKS[k % 4], (0, 0, z), (1.0, 0.5, 0.5)) for k, z in enumerate((-0.45, 0.45))] +
               [(_BRICKS[(k + 1) % 4], (0, 0.5, z), (1.0, 0.5, 0.5)) for k, z in enumerate((-0.45, 0.45))] +
               [(_BRICKS[3], (0, 1.0, 0), (1.0, 0.5, 0.5))],
    "Blocks": [(_C, (0, 0, z), (0.9, 0.9, 0.9)) for z in (-0.46, 0.46)] +
              [(_BRICKS[k], (0, 0.9, z), (1.0, 0.5, 0.5)) for k, z in enumerate((-0.45, 0.45))] +
              [(_T, (0, 1.4, z), (0.6, 0.9, 0.6)) for z in (-0.45, 0.45)],
}


def use_art_obstacles():
    return all(exists("Art/%s.prefab" % q[0]) for pieces in ART_OBSTACLES.values() for q in pieces)


def obstacle_half_width(kind):
    if use_art_obstacles():
        return max(abs(q[1][2]) + q[2][2] / 2 for q in ART_OBSTACLES[kind])
    return max(abs(p[1][2]) + p[2][2] / 2 for p in OBSTACLES[kind])


def obstacle_prefab(kind, dress=None, folder="Levels/Common"):
    """Pieces fade out as they fly at the camera, so a smashed obstacle never hides the hero."""
    pieces = OBSTACLES[kind]
    assert 4 <= len(pieces) <= 8, kind
    name = "Obstacle_" + kind
    kids = []
    lo = [1e9] * 3
    hi = [-1e9] * 3
    if use_art_obstacles():
        pieces = ART_OBSTACLES[kind]
        assert 4 <= len(pieces) <= 8, kind
        for i, (piece, pos, size) in enumerate(pieces):
            # Art pieces are measured across x: turned onto the road, that is along z.
            for a, extent in ((0, size[2]), (1, size[1]), (2, size[0])):
                base = pos[1] if a == 1 else pos[a]
                lo[a] = min(lo[a], base - (0 if a == 1 else extent / 2))
                hi[a] = max(hi[a], base + (extent if a == 1 else extent / 2))
            short = piece.split("/")[-1]
            if short in BRICK_INDEX:
                look = dict(color=dress["bricks"][BRICK_INDEX[short]]) if dress else {}
                dressed = [renderer_override("Block", fadeNearCamera=True, **look)]
            else:
                dressed = [renderer_override("", fadeNearCamera=True, color=dress["tint"] if dress else "#FFFFFF")]
            kids.append(obj("Piece%d" % i, pos=pos, rot=TURN, prefab="Art/%s.prefab" % piece,
                            comps=[box_collider((size[0], size[1], size[2]), (0, size[1] / 2, 0)),
                                   comp("Rigidbody", isKinematic=True, mass=1)], overrides=dressed))
        pieces = kids
    for i, (mk, pos, sc) in enumerate(pieces if not kids else []):
        color = OBSTACLE_COLORS[(i + len(kind)) % len(OBSTACLE_COLORS)]
        if dress:
            color = dress["bricks"][(i + len(kind)) % len(dress["bricks"])]
        size = [sc[0], sc[1] * (2 if mk in ("Cylinder", "Capsule") else 1), sc[2]]
        for a in range(3):
            lo[a] = min(lo[a], pos[a] - size[a] / 2)
            hi[a] = max(hi[a], pos[a] + size[a] / 2)
        col = (sphere_collider(0.5) if mk == "Sphere" else box_collider((1, 1 if mk == "Box" else 2, 1)))
        look = mesh(mk, color)
        look["fields"]["fadeNearCamera"] = True
        kids.append(obj("Piece%d" % i, pos=pos, scale=sc,
                        comps=[look, col, comp("Rigidbody", isKinematic=True, mass=1)]))
    size = [hi[a] - lo[a] for a in range(3)]
    center = [(hi[a] + lo[a]) / 2 for a in range(3)]
    size[0] = max(size[0], 0.8)
    # A little narrower than the pieces: a hero that only grazes an edge gets through.
    size[2] = max(0.6, size[2] - 0.3)
    root = obj(name, layer="Obstacle",
               comps=[box_collider(size, center, trigger=True),
                      comp("LevelObstacle", mCollider=name, mItems=[name + "/Piece%d" % i for i in range(len(pieces))],
                           mMinForceRange=[6, 2, -3], mMaxForceRange=[11, 6, 3],
                           mMinTorqueRange=[-3, -3, -3], mMaxTorqueRange=[3, 3, 3])],
               children=kids)
    write("%s/%s.prefab" % (folder, name), {"root": root})


def end_figure_prefab():
    name = "EndFigure"
    look = figure("Figure", "#7B6CF6", "#FFD8B8", scale=1.6, controller="Levels/Common/EndFigure.controller.json",
                  accessory=shape("Belt", "Box", "#FFD23F", (0, -0.35, 0), (0.85, 0.16, 0.65)))
    look["transform"]["rotation"] = [0, -90, 0]
    a = art("End/EndFigure")
    if a:
        look = animated("Figure", a, "Levels/Common/EndFigure.controller.json")
    root = obj(name, comps=[comp("LevelEndEnemy", mAnimator=name + "/Figure", mHitedAnimationName="Hit",
                                 mDieAnimationName="Die", mHitedEffect=name + "/HitFx")],
               children=[look, effect("Jida", "HitFx", (0, 2.0, 0), lift=1.0)])
    write("Levels/Common/EndFigure.prefab", {"root": root})


# ---------------------------------------------------------------- heroes

HERO_LOOKS = [
    # colour, skin, accessory
    ("#4F8CF7", "#FFD9B3", "cap"), ("#FF7AA8", "#FFE0C7", "ponytail"), ("#F25C54", "#E8B48F", "band"),
    ("#9B5DE5", "#FFD9B3", "antenna"), ("#2EC4B6", "#F1C7A0", "helmet"), ("#FFB703", "#FFE3C4", "visor"),
    ("#43AA8B", "#D9A57A", "backpack"), ("#6D597A", "#E9B996", "crown"), ("#4CC9F0", "#FFD6B0", "mohawk"),
    ("#B5179E", "#F5CBA7", "cape"),
]


def hero_accessory(kind, color):
    dark = "#3D405B"
    if kind == "cap":
        return obj("Cap", pos=(0, 1.0, 0.05), children=[shape("Top", "Sphere", dark, (0, 0, 0), (0.6, 0.3, 0.6)),
                                                      shape("Brim", "Box", dark, (0, -0.05, 0.3), (0.5, 0.05, 0.3))])
    if kind == "ponytail":
        return shape("Tail", "Capsule", "#8D5A3B", (0, 0.85, -0.35), (0.2, 0.3, 0.2), rot=(30, 0, 0))
    if kind == "band":
        return shape("Band", "Box", "#FFFFFF", (0, 0.95, 0), (0.58, 0.1, 0.58))
    if kind == "antenna":
        return shape("Antenna", "Sphere", "#FFD23F", (0, 1.25, 0), (0.18, 0.18, 0.18))
    if kind == "helmet":
        return shape("Helmet", "Sphere", "#FFFFFF", (0, 0.85, 0), (0.62, 0.45, 0.62))
    if kind == "visor":
        return shape("Visor", "Box", "#3D405B", (0, 0.78, 0.25), (0.5, 0.12, 0.1))
    if kind == "backpack":
        return shape("Pack", "Box", "#F4A261", (0, 0.05, -0.42), (0.55, 0.6, 0.3))
    if kind == "crown":
        return shape("Crown", "Cylinder", "#FFD23F", (0, 1.1, 0), (0.4, 0.1, 0.4))
    if kind == "mohawk":
        return shape("Crest", "Box", "#FF5D8F", (0, 1.08, 0), (0.1, 0.25, 0.5))
    return shape("Cape", "Box", "#FFD23F", (0, 0.05, -0.36), (0.7, 0.9, 0.06))


def hero_prefab(row):
    key = 1000 + row
    name = "Hero%d" % key
    model_address = "Heroes/Models/HeroModel%d.prefab" % key
    if exists(model_address):
        model = obj("Model", prefab=model_address, rot=(0, 90, 0))
    else:
        color, skin, acc = HERO_LOOKS[row]
        model = figure("Model", color, skin, controller="Heroes/HeroAnimator.controller.json",
                       accessory=hero_accessory(acc, color))
        model["transform"] = {"rotation": [0, 90, 0]}
    root = obj(name, comps=[comp("PlayerItem", mAnimator=name + "/Model", mPropCheck=name + "/PropCheck",
                                 mMoneyCheck=name + "/CoinCheck")],
               children=[
                   model,
                   obj("CoinCheck", layer="MoneyCheck", pos=(0, 0.8, 0),
                       comps=[sphere_collider(1.5, trigger=True),
                              comp("PlayerMoneyCheck", mCollider=name + "/CoinCheck", mDefaultRange=1.5, mIsProp=False)]),
                   obj("PropCheck", layer="PropCheck", pos=(0, 0.8, 0),
                       comps=[sphere_collider(1.3, trigger=True),
                              comp("PlayerMoneyCheck", mCollider=name + "/PropCheck", mDefaultRange=1.3, mIsProp=True)]),
               ])
    write("Heroes/%s.prefab" % name, {"root": root})


# ---------------------------------------------------------------- levels

def level_params(n):
    """Difficulty rises with the level number."""
    t = (n - 1) / 9.0
    return dict(
        speed=round(10 + 4.5 * t, 2),
        chunks=int(round(18 + 10 * t)),          # middle chunks; about 40 to 45 s at base speed
        obstacle_rate=0.45 + 0.4 * t,            # chance a chunk has an obstacle row
        double_rate=0.0 if n < 4 else 0.15 + 0.45 * t,  # chance the row closes two lanes
        second_row=0.0 if n < 6 else 0.2 + 0.4 * t,     # chance of a second row in the chunk
        enemies=(1, 2) if n < 4 else (1, 3),
        end_type=0 if n % 2 == 1 else 1,
        end_points=5 + (n - 1) * 5 // 9,          # 5 .. 10
        props=["Enegy", "Magnet"] + {1: ["Invicible"], 2: ["AddSpeed"], 3: ["Invicible", "SlowDown"],
                                     4: ["AddSpeed", "Invicible"], 5: ["SlowDown", "Enegy"],
                                     6: ["Invicible", "AddSpeed"], 7: ["SlowDown", "Magnet"],
                                     8: ["AddSpeed", "Invicible", "Enegy"], 9: ["SlowDown", "AddSpeed"],
                                     10: ["Invicible", "AddSpeed", "SlowDown"]}[n],
    )


def coin_line(kids, x0, lane_z, count, tag):
    for i in range(count):
        kids.append(obj("Coin%s_%d" % (tag, i), pos=(x0 + i * 1.8, 0.9, lane_z), prefab="Levels/Common/Coin.prefab"))


def coin_arc(kids, x0, z_from, z_to, count, tag, lift=0.0):
    """A lane change the player can follow: coins curving from one lane to another."""
    for i in range(count):
        u = i / max(1, count - 1)
        s = u * u * (3 - 2 * u)
        z = z_from + (z_to - z_from) * s
        y = 0.9 + lift * math.sin(math.pi * u)
        kids.append(obj("Coin%s_%d" % (tag, i), pos=(x0 + i * 1.7, y, z), prefab="Levels/Common/Coin.prefab"))


def art_road(theme, length, rnd, scenery_count=(2, 3)):
    """Art road tiles (10 m each) over `length`, a solid floor for thrown pieces, and scenery."""
    kids = [obj("Floor", pos=(length / 2, -0.2, 0), comps=[box_collider((length, 0.4, ROAD_HALF * 2))])]
    for t in range(int(math.ceil(length / 10.0 - 1e-6))):
        kids.append(obj("Tile%d" % t, pos=(10.0 * t, 0, 0), rot=TURN, prefab="Art/Road/%s/Road.prefab" % theme["art"]))
    for side in (1, -1):
        for k in range(rnd.randint(*scenery_count) * int(round(length / CHUNK))):
            piece = "Art/Scenery/%s/%s.prefab" % (theme["art"], rnd.choice(theme["pieces"]))
            x = rnd.uniform(1, length - 1)
            z = side * rnd.uniform(4.5, 12.0)
            kids.append(scenery(piece, "Scenery%s%d" % ("L" if side > 0 else "R", k), (x, 0, z), None, rnd))
    return kids


def road_base(theme, idx, rnd, stripes=True):
    """Floor, rails, verges and scenery of one chunk."""
    if theme.get("art"):
        return art_road(theme, CHUNK, rnd)
    kids = [
        obj("Floor", pos=(CHUNK / 2, -0.2, 0), scale=(CHUNK, 0.4, ROAD_HALF * 2),
            comps=[mesh("Box", theme["road"]), box_collider((1, 1, 1))]),
        shape("RailL", "Box", theme["rail"], (CHUNK / 2, 0.1, ROAD_HALF + 0.25), (CHUNK, 0.5, 0.5)),
        shape("RailR", "Box", theme["rail"], (CHUNK / 2, 0.1, -ROAD_HALF - 0.25), (CHUNK, 0.5, 0.5)),
        shape("VergeL", "Box", theme["grass"], (CHUNK / 2, -0.45, ROAD_HALF + 16), (CHUNK, 0.3, 31)),
        shape("VergeR", "Box", theme["grass"], (CHUNK / 2, -0.45, -ROAD_HALF - 16), (CHUNK, 0.3, 31)),
    ]
    if stripes:
        for lane in (1.0, -1.0):
            for k in range(2):
                kids.append(shape("Stripe%d_%d" % (int(lane > 0), k), "Box", theme["stripe"],
                                  (CHUNK * (0.25 + 0.5 * k), 0.005, lane), (CHUNK * 0.3, 0.02, 0.12), shading="Unlit"))
    if idx % 2 == 0:
        kids.append(shape("Band", "Box", theme["rail"] + "66", (1.0, 0.006, 0), (0.6, 0.02, ROAD_HALF * 2),
                          shading="Unlit"))
    for side in (1, -1):
        for k in range(rnd.randint(2, 3)):
            kind = rnd.choice(theme["kinds"])
            x = rnd.uniform(1, CHUNK - 1)
            z = side * rnd.uniform(5.0, 13.0)
            kids.append(scenery(kind, "Scenery%s%d" % ("L" if side > 0 else "R", k), (x, -0.3, z),
                                rnd.choice(theme["colors"]), rnd))
    return kids


def middle_chunk(n, theme, params, idx, rnd, props_left, force_prop=False, plan=None):
    """`plan` (row x positions are drawn here): a list with one entry per obstacle row, True where
    the row closes two lanes; None draws the rows by the level's rates instead."""
    kids = road_base(theme, idx, rnd)
    lanes = list(LANES)
    # An obstacle row near the middle of the chunk, leaving at least one lane open.
    blocked = []
    rows = []
    if plan is None:
        plan = []
        if rnd.random() < params["obstacle_rate"]:
            plan.append(rnd.random() < params["double_rate"])
            if rnd.random() < params["second_row"]:
                plan.append(rnd.random() < params["double_rate"])
    if plan:
        rows.append(rnd.uniform(6.5, 9.5))
    if len(plan) > 1:
        rows.append(rows[0] + rnd.uniform(5.0, 6.0))
    for r, x in enumerate(rows):
        nblock = 2 if plan[r] else 1
        these = rnd.sample(lanes, nblock)
        if blocked:
            # A second row close behind keeps one lane of the first open, so there is always a way.
            first_open = [z for z in lanes if z not in blocked[0][1]]
            keep = rnd.choice(first_open)
            these = [z for z in these if z != keep] or [rnd.choice([z for z in lanes if z != keep])]
        blocked.append((x, these))
        for k, z in enumerate(these):
            kind = rnd.choice(list(OBSTACLES))
            half = obstacle_half_width(kind)
            # Each obstacle sits on its lane (at most 1.9 wide), so a neighbouring lane stays open for the hero.
            assert half <= 0.95, kind
            zc = z
            kids.append(obj("Obstacle%d_%d" % (r, k), pos=(x, 0, zc), prefab="Levels/Level%d/Obstacle_%s.prefab" % (n, kind)))
    open_lanes = [z for z in lanes if all(z not in b for _, b in blocked)] or [0.0]
    # Enemies stand in the open lanes, before the obstacles.
    ne = rnd.randint(*params["enemies"])
    for k in range(ne):
        z = rnd.choice(open_lanes if rnd.random() < 0.7 else lanes)
        x = rnd.uniform(1.5, 5.0) + k * 1.2
        if any(abs(x - bx) < 2.0 and z in b for bx, b in blocked):
            continue
        # Later levels have more enemies, each worth a little less, so the end points still spread.
        kids.append(obj("Enemy%d" % k, pos=(x, 0, z), prefab="Levels/Level%d/Enemy%d.prefab" % (n, rnd.randrange(5)),
                        overrides=[{"path": "", "components": [
                            {"type": "LevelNormalEnemy", "fields": {"mEnegy": round(15 - 0.6 * (n - 1), 1)}}]}]))
    # Coins: a line through an open lane, or an arc that changes lanes after the obstacles.
    style = rnd.random()
    if blocked and style < 0.5:
        z_to = rnd.choice(open_lanes)
        z_from = rnd.choice(lanes)
        coin_arc(kids, max(0.5, blocked[0][0] - 6.0), z_from, z_to, 5, "A")
        coin_line(kids, blocked[-1][0] + 1.5, z_to, 3, "L")
    elif style < 0.8:
        coin_line(kids, rnd.uniform(0.5, 3.0), rnd.choice(open_lanes), rnd.randint(5, 7), "L")
    else:
        z_from, z_to = rnd.sample(lanes, 2)
        coin_arc(kids, rnd.uniform(0.5, 2.0), z_from, z_to, 7, "A", lift=0.6)
    # A prop now and then, in an open lane past everything else.
    if props_left and (force_prop or rnd.random() < 0.5):
        kind = props_left.pop(0)
        kids.append(obj("Prop", pos=(CHUNK - 2.0, 0, rnd.choice(open_lanes)), prefab="Levels/Common/Prop_%s.prefab" % kind))
    return {"root": obj("Chunk", comps=[comp("RunnerChunk")], children=kids)}


def start_chunk(theme, rnd, arch):
    kids = road_base(theme, 0, rnd)
    coin_line(kids, 7.0, 0.0 if arch else rnd.choice((2.0, -2.0)), 5, "L")
    if arch:
        # An arch over the road ahead: the run starts through it. Its beam sits above the camera, so
        # it leaves through the top of the screen as the hero runs under it instead of sweeping a
        # band across him; chequered like the kerbs.
        for side in (1, -1):
            kids.append(shape("Post" + ("L" if side > 0 else "R"), "Box", theme["rail"], (13.0, 3.0, side * (ROAD_HALF + 0.4)),
                              (0.4, 6.0, 0.4)))
        span, blocks = ROAD_HALF * 2 + 1.2, 6
        for i in range(blocks):
            z = span / 2 - (i + 0.5) * span / blocks
            kids.append(shape("Arch%d" % i, "Box", theme["rail"] if i % 2 == 0 else theme["stripe"], (13.0, 6.0, z),
                              (0.5, 0.5, span / blocks)))
    return {"root": obj("Chunk", comps=[comp("RunnerChunk")], children=kids)}


PAD_COLORS = ["#FFADAD", "#FFD6A5", "#FDFFB6", "#CAFFBF", "#9BF6FF", "#A0C4FF", "#BDB2FF", "#FFC6FF", "#FFB4D6", "#FFE8A3"]


def finish_chunk(n, theme, params, rnd):
    """The finish: a trigger across the road, then the end points, nearest first."""
    end_type = params["end_type"]
    points = params["end_points"]
    use_art = bool(theme.get("art")) and exists("Art/End/EndPad1.prefab")
    step = 3.0 if use_art else (5.0 if end_type == 0 else 4.5)  # art pads are 3 m long
    first = 9.0 if end_type == 0 else 14.0
    length = first + step * points + 6
    if theme.get("art"):
        length = math.ceil(length / 10.0) * 10.0
    kids = art_road(theme, length, rnd, (1, 2)) if theme.get("art") else [
        obj("Floor", pos=(length / 2, -0.2, 0), scale=(length, 0.4, ROAD_HALF * 2),
            comps=[mesh("Box", theme["road"]), box_collider((1, 1, 1))]),
        shape("RailL", "Box", theme["rail"], (length / 2, 0.1, ROAD_HALF + 0.25), (length, 0.5, 0.5)),
        shape("RailR", "Box", theme["rail"], (length / 2, 0.1, -ROAD_HALF - 0.25), (length, 0.5, 0.5)),
        shape("VergeL", "Box", theme["grass"], (length / 2, -0.45, ROAD_HALF + 16), (length, 0.3, 31)),
        shape("VergeR", "Box", theme["grass"], (length / 2, -0.45, -ROAD_HALF - 16), (length, 0.3, 31)),
    ]
    # Chequered finish line.
    for i in range(8):
        for j in range(2):
            kids.append(shape("Check%d_%d" % (i, j), "Box", "#FFFFFF" if (i + j) % 2 == 0 else "#3D405B",
                              (0.5 + j * 0.5, 0.01, -ROAD_HALF + 0.375 + i * 0.75), (0.5, 0.02, 0.75), shading="Unlit"))
    if use_art:
        kids.append(obj("Arch", pos=(0.75, 0, 0), rot=TURN, prefab="Art/End/FinishArch.prefab"))
    else:
        for side in (1, -1):
            kids.append(shape("Flag" + ("L" if side > 0 else "R"), "Box", "#FFFFFF", (0.75, 1.8, side * (ROAD_HALF + 0.45)),
                              (0.3, 3.6, 0.3)))
        kids.append(shape("Banner", "Box", "#3D405B", (0.75, 3.7, 0), (0.4, 0.6, ROAD_HALF * 2 + 1.2)))
    pos_paths = []
    for i in range(points):
        x = first + step * i
        kids.append(obj("EndPos%d" % i, pos=(x, 0, 0)))
        pos_paths.append("Chunk/EndPos%d" % i)
        if use_art:
            kids.append(obj("Pad%d" % i, pos=(x - step / 2, 0.02, 0), rot=TURN, prefab="Art/End/EndPad%d.prefab" % (i + 1)))
            continue
        kids.append(shape("Pad%d" % i, "Box", PAD_COLORS[i % len(PAD_COLORS)], (x, 0.01, 0), (step * 0.92, 0.03, ROAD_HALF * 2 - 0.2)))
        kids.append(shape("Marker%d" % i, "Cylinder", PAD_COLORS[i % len(PAD_COLORS)], (x, 0.4 + 0.25 * i, ROAD_HALF + 0.9),
                          (0.7, 0.4 + 0.25 * i, 0.7)))
        kids.append(shape("MarkerR%d" % i, "Cylinder", PAD_COLORS[i % len(PAD_COLORS)], (x, 0.4 + 0.25 * i, -ROAD_HALF - 0.9),
                          (0.7, 0.4 + 0.25 * i, 0.7)))
    fields = dict(mEndType=end_type, mPos=pos_paths, mCollider="Chunk/Finish", mAnimationEase="OutQuint",
                  mAnimationTimeRate=0.22 if end_type == 0 else 0.18, mWaitForShowAnimation=0.8)
    if end_type == 0:
        # A wall beyond each point but the last: the dash breaks those before the point it reaches.
        for i in range(points):
            x = first + step * i + step * 0.5
            bricks = []
            if use_art:
                x = first + step * i + step / 2
                for row in range(3):
                    for col in range(5):
                        bricks.append(obj("Brick%d_%d" % (row, col), pos=(0, row * 0.5, -2.0 + col), rot=TURN,
                                          prefab="Art/Wall/WallBrick%s.prefab" % "ABCD"[(i + row + col) % 4],
                                          comps=[box_collider((1, 0.5, 0.5), (0, 0.25, 0)),
                                                 comp("Rigidbody", isKinematic=True, mass=0.6)]))
                wall = "Chunk/Wall%d" % i
                kids.append(obj("Wall%d" % i, pos=(x, 0, 0), layer="Wall",
                                comps=[box_collider((0.6, 1.6, ROAD_HALF * 2), (0, 0.8, 0), trigger=True),
                                       comp("LevelEndWallCtrl", mItems=[wall + "/Brick%d_%d" % (r, c) for r in range(3) for c in range(5)],
                                            idx=i, mForce=5, mExploreRadious=3)],
                                children=bricks))
                continue
            for row in range(3):
                for col in range(4):
                    bricks.append(obj("Brick%d_%d" % (row, col), pos=(0, 0.4 + row * 0.8, -2.25 + col * 1.5 + (0.75 if row % 2 else 0) - (0.75 if row % 2 and col == 3 else 0)),
                                      scale=(0.5, 0.78, 1.45 if not (row % 2 and col == 3) else 0.7),
                                      comps=[mesh("Box", PAD_COLORS[(i + row + col) % len(PAD_COLORS)]),
                                             box_collider((1, 1, 1)), comp("Rigidbody", isKinematic=True, mass=0.6)]))
            wall = "Chunk/Wall%d" % i
            kids.append(obj("Wall%d" % i, pos=(x, 0, 0), layer="Wall",
                            comps=[box_collider((0.6, 2.6, ROAD_HALF * 2), (0, 1.3, 0), trigger=True),
                                   comp("LevelEndWallCtrl", mItems=[wall + "/Brick%d_%d" % (r, c) for r in range(3) for c in range(4)],
                                        idx=i, mForce=14, mExploreRadious=4)],
                            children=bricks))
    else:
        kids.append(obj("HitPos", pos=(first - (5.5 if use_art else 3.2), 0, 0)))
        kids.append(obj("EndFigure", pos=(first - (3.0 if use_art else 2.0), 0, 0), prefab="Levels/Common/EndFigure.prefab"))
        fields.update(mEnemyItem="Chunk/EndFigure", mPlayerHitPos="Chunk/HitPos", mPlayerMoveToHitPosTime=0.35)
    kids.append(obj("Finish", layer="Finish",
                    comps=[box_collider((0.6, 3, ROAD_HALF * 2), (0, 1.5, 0), trigger=True), comp("LevelEndCheck", **fields)]))
    for side in (1, -1):
        for k in range(4):
            x = rnd.uniform(2, length - 2)
            kids.append(scenery(rnd.choice(theme["kinds"]), "Scenery%s%d" % ("L" if side > 0 else "R", k),
                                (x, -0.3, side * rnd.uniform(6, 13)), rnd.choice(theme["colors"]), rnd))
    root = obj("Chunk", comps=[comp("RunnerChunk", mEndCheck="Chunk/Finish")], children=kids)
    return {"root": root}, length


def make_level(n):
    rnd = random.Random(1000 + n)
    theme = dict(THEMES[n - 1])
    theme["art"], theme["pieces"] = art_theme(n)
    params = level_params(n)
    folder = "Levels/Level%d" % n
    templates = []
    dress = DRESS.get(theme["art"] or "Meadow", DRESS["Meadow"])
    for i in range(len(ENEMY_COLORS)):
        enemy_prefab(i, dress, folder)
    for kind in OBSTACLES:
        obstacle_prefab(kind, dress, folder)
    write(folder + "/Lead.prefab", start_chunk(theme, rnd, False))
    write(folder + "/Start.prefab", start_chunk(theme, rnd, True))
    props = list(params["props"])
    rnd.shuffle(props)
    count = 8
    # Exactly the level's share of the templates has an obstacle row (and of those a second row, and
    # of all rows the ones closing two lanes), and every template is used about as often as any
    # other: obstacles come more often level after level, not by luck.
    pick = random.Random(n)
    with_rows = pick.sample(range(count), int(round(params["obstacle_rate"] * count)))
    with_second = set(pick.sample(with_rows, int(round(params["second_row"] * len(with_rows)))))
    slots = [(i, r) for i in with_rows for r in range(2 if i in with_second else 1)]
    doubles = set(pick.sample(slots, int(round(params["double_rate"] * len(slots)))))
    for i in range(count):
        plan = [(i, r) in doubles for r in range(2 if i in with_second else 1)] if i in with_rows else []
        write(folder + "/Chunk%d.prefab" % i, middle_chunk(n, theme, params, i, rnd, props, plan=plan))
    finish, finish_length = finish_chunk(n, theme, params, rnd)
    write(folder + "/Finish.prefab", finish)
    # The road: two start chunks, the middle chunks in a shuffled order with no template twice in a
    # row, then the finish.
    # The level's share of the road has an obstacle row, each template in its pool used in turn.
    middle = params["chunks"]
    if STRESS and n == 1:
        # Each prop left over below becomes one extra chunk: the road comes to STRESS chunks in all.
        middle = max(1, STRESS - 3 - len(props))
    order = ["Lead", "Start"]
    last = None
    used = [0] * count
    with_row_at = [True] * int(round(params["obstacle_rate"] * middle))
    with_row_at += [False] * (middle - len(with_row_at))
    rnd.shuffle(with_row_at)
    for row in with_row_at:
        pool = [k for k in range(count) if (k in with_rows) == row] or list(range(count))
        choices = [k for k in pool if k != last] or pool
        fewest = min(used[k] for k in choices)
        last = rnd.choice([k for k in choices if used[k] == fewest])
        used[last] += 1
        order.append("Chunk%d" % last)
    order.append("Finish")
    chunk_list = ["%s/%s.prefab" % (folder, name) for name in order]
    # Props that no chunk took go into extra chunks (a breather without obstacles), so every level
    # offers its props.
    extra = 0
    while props:
        write(folder + "/Extra%d.prefab" % extra, middle_chunk(n, theme, params, 100 + extra, rnd, props, force_prop=True,
                                                                               plan=[]))
        chunk_list.insert(4 + extra * 7, "%s/Extra%d.prefab" % (folder, extra))
        extra += 1

    cam_offset = (-7.0, 5.2, 0)
    if theme["art"]:
        # The theme's look, with the sun turned as the road is, and the fog a little further out.
        look = [obj("Look", prefab="Art/Looks/%s.prefab" % theme["art"], overrides=[
            {"path": "Sun", "transform": {"rotation": [50, 55, 0]}},
            {"path": "Settings", "components": [{"type": "RenderSettings", "fields": {"fogStart": 28, "fogEnd": 95}}]}])]
    else:
        look = [
            obj("Look", comps=[comp("RenderSettings", ambientColor="#9A9DB5", fog=True, fogColor=theme["fog"], fogStart=30,
                                    fogEnd=110, skyTopColor=theme["sky"], skyHorizonColor=theme["fog"])]),
            obj("Sun", rot=(50, 60, 0), comps=[comp("Light", color="#FFF5E0", intensity=0.65)])]
    objects = look + [
        obj("Main Camera", pos=(-7.0, 5.2, 0), rot=(24, 90, 0),
            comps=[comp("Camera", clearFlags="Skybox", backgroundColor=theme["fog"], fieldOfView=60, farClipPlane=160),
                   comp("CameraBrain", blendStyle="EaseInOut", blendTime=0.6, ignoreTimeScale=True)]),
        obj("Level", comps=[comp("LevelBase", mLevelId=n, mMusic=MUSIC.get(ART_THEMES[n][0], "Music"), mCamera="RunCamera", mEndCamera="EndCamera",
                                 mPlayer="Player", mRoadCtrl="Road/Spawner")]),
        obj("Limits", children=[obj("Left", pos=(0, 0, LIMIT)), obj("Right", pos=(0, 0, -LIMIT))]),
        obj("Road", pos=(ROAD_START, 0, 0), children=[
            obj("Spawner", comps=[comp("ChunkSpawner", chunks=chunk_list, initialSpawnCount=len(chunk_list),
                                       destoryZone=30, axis="XNegative", movingSpeed=params["speed"], chunkSize=CHUNK,
                                       mEndChunkSize=CHUNK)])]),
        obj("Player", layer="Player",
            comps=[box_collider((0.8, 1.8, 0.8), (0, 0.9, 0), trigger=True), comp("PlayerNormalCheck"),
                   comp("PlayerCtrl", mLeftMaxPos="Limits/Left", mRightMaxPos="Limits/Right", mPhoneMoveSpeed=6,
                        mPhoneMoveRate=STEER_RATE, mRushSpeed=round(params["speed"] * 2.4, 1), mNormalCheck="Player",
                        mMaxEnergy=100, mRushTime=4, mShiledEffect="Player/Shield", mMagnetEffect="Player/Magnet",
                        mGetPropEffect="Player/PropFx", mRushEffect="Player/RushFx")],
            children=[effect("FX_Dunpai", "Shield", (0, 1.0, 0)), effect("FX_xishou", "Magnet", (0, 0.8, 0)),
                      effect("FX_Light", "PropFx", (0, 1.0, 0)), effect("FX_Wudi", "RushFx", (0, 0.9, 0)),
                      obj("LookAt", pos=(6, 0.5, 0))]),
        obj("RunCamera", pos=(-7.0, 5.2, 0),
            comps=[comp("VirtualCamera", priority=10, follow="Player", lookAt="Player/LookAt",
                        followOffset=list(cam_offset), followDamping=[0, 0, 0.35], lookAtDamping=0.15, fieldOfView=60,
                        farClipPlane=160),
                   comp("CameraNoise", amplitudeGain=0), comp("CameraShake")]),
        obj("EndCamera", pos=(-7.0, 5.2, 0),
            comps=[comp("VirtualCamera", priority=20,
                        # The big figure needs room in the picture; the dash is seen from closer.
                        followOffset=[-6.0, 7.0, 5.0] if params["end_type"] == 0 else [-7.5, 9.5, 6.5],
                        followDamping=[0.3, 0.3, 0.3],
                        lookAtDamping=0.1, fieldOfView=55, farClipPlane=160)]),
    ]
    write("Levels/Level%d.scene" % n, {"objects": objects})
    middle += extra
    return dict(level=n, speed=params["speed"], chunks=len(chunk_list),
                seconds=round((2 * CHUNK + middle * CHUNK) / params["speed"], 1), end_type=params["end_type"],
                end_points=params["end_points"])


def game_config():
    # Energy bands of a run and the end points they reach (clamped to each level's last point).
    # A punch gives 15, an energy prop 30, a revive 100.
    bands = [[0, 60], [60, 120], [120, 180], [180, 250], [250, 330], [330, 420]]
    points = [[0, 2], [1, 3], [2, 4], [3, 6], [5, 8], [7, 10]]
    write("Config/GameConfig.asset", {"type": "GameConfigBean", "fields": {
        "ToastShowBetween": 0.2, "ToastShowTime": 2.5, "WaitForNextLevelTime": 1.5, "FirstLauncherMoney": 200,
        "mWatchAdGetCoinCount": 1000, "mWatchAdGetCoinRate": 1, "numberForMoneyFly": 12, "timeForMoneyFly": 1,
        "ReviveCountDownTime": 5, "mCoinValue": 10, "mEndEnegyRange": bands, "mEndPosRange": points}})


def start_scene():
    objects = [
        obj("Look", comps=[comp("RenderSettings", fog=False, skyTopColor="#7DB8F2", skyHorizonColor="#CFE8FA")]),
        obj("Main Camera", pos=(0, 2, -8), comps=[comp("Camera", clearFlags="Skybox", backgroundColor="#CFE8FA")]),
        obj("Launcher", comps=[comp("Launcher")]),
    ]
    write("Start.scene", {"objects": objects})


def main():
    global OUT
    random.seed(0)
    # Everything is made in a scratch folder and put in place only at the end: a failed run changes
    # nothing, files an earlier run made and this one does not are removed, and files this script
    # did not make (a hand-made level or hero) are never touched (scripts/owned.py).
    dest = OUT
    with owned.Output(dest, "make-levels") as OUT:
        make_all()
    OUT = dest


def make_all():
    coin_prefab()
    for kind in PROPS:
        prop_prefab(kind)
    enemy_controller()
    end_figure_controller()
    for i in range(len(ENEMY_COLORS)):
        enemy_prefab(i)
    for kind in OBSTACLES:
        obstacle_prefab(kind)
    end_figure_prefab()
    for row in range(10):
        hero_prefab(row)
    summary = [make_level(n) for n in range(1, 11)]
    game_config()
    start_scene()
    if "-v" in sys.argv:
        for s in summary:
            print(s)


def parse_args(argv):
    global OUT, STRESS
    args = [a for a in argv if a != "-v"]
    if args[:1] == ["--stress"]:
        if len(args) != 3 or not args[1].isdigit() or int(args[1]) < 4:
            sys.exit("usage: make-levels.py --stress N DIR   (N >= 4 chunks; DIR outside assets/)")
        STRESS, args = int(args[1]), args[2:]
        if os.path.realpath(args[0]) == os.path.realpath(ROOT):
            sys.exit("make-levels.py: the stress level is for measuring; write it to a scratch folder, not assets/")
    if len(args) > 1 or any(a.startswith("-") for a in args):
        sys.exit("usage: make-levels.py [-v] [DIR]   or   make-levels.py [-v] --stress N DIR")
    if args:
        OUT = args[0]


if __name__ == "__main__":
    parse_args(sys.argv[1:])
    main()
