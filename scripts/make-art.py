#!/usr/bin/env python3
"""Builds the game's 3-D art as asset files: hero models and their animator controller, particle
effects, and the level art (road tiles, scenery, pickups, enemies, obstacles, finish pieces).

Everything is made of the engine's primitive shapes and a few .mesh files written here, in the
pastel low-poly look of the sample scene. Output is deterministic; run `scripts/make-art.py [ASSETS]`
after a change (CI makes the files again and compares).
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import owned  # noqa: E402
from art_looks import HEROES, looks_for_rows, shade  # noqa: E402

CONTROLLER = "Heroes/HeroAnimator.controller.json"


# ---------------------------------------------------------------- object helpers

def num(v):
    v = round(float(v), 4)
    return int(v) if v == int(v) else v


def vec(v):
    return [num(x) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None):
    o = {"name": name}
    t = {}
    if pos is not None and any(pos):
        t["position"] = vec(pos)
    if rot is not None and any(rot):
        t["rotation"] = vec(rot)
    if scale is not None and list(scale) != [1, 1, 1]:
        t["scale"] = vec(scale)
    if t:
        o["transform"] = t
    if active is not None:
        o["active"] = active
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mr(mesh, colour, shading=None, asset=None):
    fields = {"mesh": mesh, "color": colour}
    if asset:
        fields = {"mesh": "None", "meshAsset": asset, "color": colour}
    if shading:
        fields["shading"] = shading
    return {"type": "MeshRenderer", "fields": fields}


def shape(name, mesh, colour, pos=None, scale=None, rot=None, shading=None, asset=None, children=None):
    return obj(name, pos, rot, scale, [mr(mesh, colour, shading, asset)], children)


def shadow(name="Shadow", size=0.8):
    return shape(name, "Cylinder", "#1A1A4038", (0, 0.01, 0), (size, 0.005, size), shading="Unlit")


class Writer:
    def __init__(self, root):
        self.root = root
        self.written = []

    def json(self, address, data, compact=False):
        path = os.path.join(self.root, address)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            if compact:
                json.dump(data, f, separators=(",", ":"))
            else:
                json.dump(data, f, indent=1)
            f.write("\n")
        self.written.append(address)

    def prefab(self, address, root):
        self.json(address, {"root": root})


# ---------------------------------------------------------------- heroes

def hero_model(key, h):
    """A figure about 1.8 tall, feet at y = 0, facing +Z. Bones are empty transforms the clips
    turn; the shapes hang below them, so a bone's rotation swings its whole limb."""
    b = h["build"]
    acc = h["accessory"]
    skin, hair, shirt, pants, shoes, accent = (h[k] for k in ("skin", "hair", "shirt", "pants", "shoes", "accent"))
    sleeve = shirt if acc not in ("gloves",) else skin

    def arm(side):
        sx = -1 if side == "L" else 1
        hand_size = 0.2 if acc == "gloves" else 0.13
        hand_colour = "#F2545B" if acc == "gloves" else skin
        fore_children = [
            shape("LowerArm" + side, "Capsule", skin, (0, -0.11, 0), (0.13, 0.13, 0.13)),
            shape("Hand" + side, "Sphere", hand_colour, (0, -0.25, 0.01), (hand_size, hand_size, hand_size)),
        ]
        if acc == "gloves":
            fore_children.append(shape("Cuff" + side, "Cylinder", "#FFFFFF", (0, -0.17, 0), (0.15, 0.03, 0.15)))
        if acc == "helmet" and side == "L":
            fore_children.append(shape("Shield", "Cylinder", shirt, (-0.07, -0.12, 0.02), (0.4, 0.03, 0.4),
                                       rot=(0, 0, 90), children=[
                                           shape("ShieldRim", "Cylinder", h["accent"], (0, 0.6, 0), (0.75, 0.6, 0.75)),
                                           shape("ShieldBoss", "Sphere", "#FFE066", (0, 1.4, 0), (0.3, 3.0, 0.3))]))
        upper = [shape("UpperArm" + side, "Capsule", sleeve, (0, -0.13, 0), (0.15, 0.15, 0.15))]
        if acc in ("helmet", "crown"):
            upper.append(shape("Pad" + side, "Sphere", accent if acc == "helmet" else shade(shirt, 0.8),
                               (0, -0.02, 0), (0.19, 0.15, 0.19)))
        return obj("Arm" + side, (sx * 0.27 * b, 0.42, 0), (0, 0, sx * 6),
                   children=upper + [obj("ForeArm" + side, (0, -0.27, 0), (-10, 0, 0), children=fore_children)])

    def leg(side):
        sx = -1 if side == "L" else 1
        return obj("Leg" + side, (sx * 0.11 * b, -0.04, 0), children=[
            shape("Thigh" + side, "Capsule", pants, (0, -0.18, 0), (0.19 * min(b, 1.1), 0.21, 0.19 * min(b, 1.1))),
            obj("Shin" + side, (0, -0.38, 0), children=[
                shape("Calf" + side, "Capsule", pants if acc != "gloves" else skin, (0, -0.16, 0), (0.16, 0.17, 0.16)),
                shape("Foot" + side, "Box", shoes, (0, -0.345, 0.05), (0.15, 0.09, 0.26)),
                shape("Sole" + side, "Box", shade(shoes, 0.75), (0, -0.385, 0.05), (0.155, 0.03, 0.265)),
            ]),
        ])

    head = [
        shape("Face", "Sphere", skin, (0, 0.2, 0), (0.42, 0.42, 0.42)),
        shape("EyeL", "Sphere", "#2E2A40", (-0.08, 0.22, 0.185), (0.06, 0.08, 0.04)),
        shape("EyeR", "Sphere", "#2E2A40", (0.08, 0.22, 0.185), (0.06, 0.08, 0.04)),
        shape("CheekL", "Sphere", "#FF9AA8", (-0.13, 0.15, 0.16), (0.07, 0.04, 0.03)),
        shape("CheekR", "Sphere", "#FF9AA8", (0.13, 0.15, 0.16), (0.07, 0.04, 0.03)),
        shape("EarL", "Sphere", skin, (-0.205, 0.2, 0), (0.06, 0.1, 0.08)),
        shape("EarR", "Sphere", skin, (0.205, 0.2, 0), (0.06, 0.1, 0.08)),
    ]
    if acc not in ("hood",):
        head.append(shape("Hair", "Sphere", hair, (0, 0.27, -0.03), (0.45, 0.34, 0.44)))
    spine = []
    if acc == "cap":
        head += [shape("CapDome", "Sphere", accent, (0, 0.33, -0.01), (0.46, 0.28, 0.46)),
                 shape("CapVisor", "Box", shade(accent, 0.8), (0, 0.3, 0.24), (0.3, 0.03, 0.2)),
                 shape("CapButton", "Sphere", "#FFFFFF", (0, 0.47, 0), (0.06, 0.04, 0.06))]
    elif acc == "headband":
        head += [shape("Headband", "Cylinder", accent, (0, 0.31, 0), (0.46, 0.03, 0.46)),
                 shape("Ponytail", "Capsule", hair, (0, 0.3, -0.25), (0.11, 0.14, 0.11), rot=(-35, 0, 0))]
    elif acc == "gloves":
        head += [shape("Headband", "Cylinder", "#FFFFFF", (0, 0.31, 0), (0.46, 0.03, 0.46))]
    elif acc == "magnet":
        red, steel = accent, "#E8EEF5"
        spine += [obj("Magnet", (0, 0.22, -0.24), children=[
            shape("MagnetBase", "Box", red, (0, 0, 0), (0.46, 0.1, 0.1)),
            shape("MagnetArmL", "Box", red, (-0.18, 0.17, 0), (0.1, 0.3, 0.1)),
            shape("MagnetArmR", "Box", red, (0.18, 0.17, 0), (0.1, 0.3, 0.1)),
            shape("MagnetTipL", "Box", steel, (-0.18, 0.36, 0), (0.105, 0.09, 0.105)),
            shape("MagnetTipR", "Box", steel, (0.18, 0.36, 0), (0.105, 0.09, 0.105)),
            shape("MagnetStrap", "Box", shade(h["shirt"], 0.7), (0, 0.05, 0.06), (0.08, 0.3, 0.04))])]
        head += [shape("Antenna", "Cylinder", steel, (0, 0.5, 0), (0.02, 0.06, 0.02)),
                 shape("AntennaBall", "Sphere", red, (0, 0.57, 0), (0.07, 0.07, 0.07))]
    elif acc == "helmet":
        head += [shape("Helmet", "Sphere", accent, (0, 0.33, -0.03), (0.49, 0.3, 0.49)),
                 shape("HelmetBand", "Cylinder", shade(accent, 0.8), (0, 0.27, -0.02), (0.48, 0.025, 0.48)),
                 shape("Plume", "Capsule", "#F2545B", (0, 0.5, -0.07), (0.08, 0.12, 0.22), rot=(-20, 0, 0))]
        spine += [shape("Chestplate", "Sphere", accent, (0, 0.28, 0.05), (0.44 * b, 0.36, 0.3))]
    elif acc == "goggles":
        head += [shape("GogglesBand", "Cylinder", "#5A4A6E", (0, 0.32, 0), (0.455, 0.03, 0.455)),
                 shape("GoggleL", "Cylinder", "#9FE3FF", (-0.08, 0.33, 0.2), (0.11, 0.03, 0.11), rot=(90, 0, 0)),
                 shape("GoggleR", "Cylinder", "#9FE3FF", (0.08, 0.33, 0.2), (0.11, 0.03, 0.11), rot=(90, 0, 0))]
        for i, (x, z, a) in enumerate(((-0.12, -0.05, -25), (0, -0.1, 0), (0.12, -0.05, 25), (0, 0.06, 0))):
            head.append(shape("Spike%d" % i, "Box", hair, (x, 0.44, z), (0.09, 0.16, 0.09), rot=(-25 if z < 0 else 20, 0, a)))
        spine += [shape("Scarf", "Cylinder", accent, (0, 0.46, 0), (0.3, 0.05, 0.3)),
                  shape("ScarfTail", "Box", accent, (0.08, 0.3, -0.17), (0.1, 0.32, 0.03), rot=(18, 0, -8))]
    elif acc == "backpack":
        head += [shape("HatBrim", "Cylinder", shade(shirt, 0.75), (0, 0.34, 0), (0.58, 0.02, 0.58)),
                 shape("HatTop", "Cylinder", shade(shirt, 0.92), (0, 0.41, 0), (0.38, 0.07, 0.38)),
                 shape("HatBand", "Cylinder", accent, (0, 0.37, 0), (0.385, 0.02, 0.385))]
        spine += [obj("Backpack", (0, 0.25, -0.21), children=[
            shape("PackBody", "Box", accent, (0, 0, 0), (0.38, 0.42, 0.2)),
            shape("PackTop", "Capsule", accent, (0, 0.21, 0), (0.2, 0.19, 0.2), rot=(0, 0, 90)),
            shape("PackPocket", "Box", shade(accent, 0.8), (0, -0.08, -0.11), (0.28, 0.16, 0.05)),
            shape("PackRoll", "Capsule", "#8C6A45", (0, -0.24, 0), (0.1, 0.2, 0.1), rot=(0, 0, 90))])]
    elif acc == "crown":
        head += [shape("Beard", "Sphere", hair, (0, 0.1, 0.09), (0.38, 0.26, 0.28)),
                 shape("Crown", "Cylinder", accent, (0, 0.45, 0), (0.3, 0.05, 0.3))]
        for i in range(5):
            a = math.radians(90 + i * 72)
            head.append(shape("CrownPoint%d" % i, "Box", accent, (math.cos(a) * 0.12, 0.53, math.sin(a) * 0.12),
                              (0.06, 0.09, 0.06), rot=(0, -math.degrees(a), 45)))
        head.append(shape("CrownGem", "Sphere", "#F2545B", (0, 0.45, 0.15), (0.06, 0.06, 0.04)))
    elif acc == "cape":
        for i, (x, z, a) in enumerate(((-0.12, -0.02, -30), (0, -0.08, 0), (0.12, -0.02, 30), (0, 0.08, 10))):
            head.append(shape("Spike%d" % i, "Box", hair, (x, 0.43, z), (0.1, 0.18, 0.1), rot=(-20 if z < 0 else 25, 0, a)))
        spine += [shape("CapeCollar", "Cylinder", accent, (0, 0.46, -0.02), (0.34, 0.05, 0.3)),
                  # Pleated, flared toward the hem, with the bolt on its back: the side a runner shows.
                  mesh_shape("Cape", "Art/Meshes/Cape.mesh", accent, (0, 0.06, -0.22), (0.64 * b, 0.8, 0.5),
                             rot=(12, 0, 0)),
                  mesh_shape("CapeLining", "Art/Meshes/Cape.mesh", "#C93A3A", (0, 0.06, -0.2), (0.6 * b, 0.76, 0.5),
                             rot=(12, 0, 0)),
                  mesh_shape("CapeBolt", "Art/Meshes/Bolt.mesh", "#34467A", (0, 0.16, -0.285), (0.2, 0.3, 0.04),
                             rot=(12, 180, 0)),
                  shape("Bolt", "Box", accent, (0, 0.28, 0.145), (0.06, 0.18, 0.02), rot=(0, 0, 25))]
    elif acc == "hood":
        head += [shape("Hood", "Sphere", hair, (0, 0.23, -0.07), (0.5, 0.5, 0.5)),
                 shape("HoodTip", "Capsule", hair, (0, 0.36, -0.28), (0.1, 0.14, 0.1), rot=(-60, 0, 0)),
                 shape("Mask", "Box", "#FFFFFF", (0, 0.225, 0.175), (0.3, 0.09, 0.05))]
        spine += [mesh_shape("Cloak", "Art/Meshes/Cloak.mesh", shade(hair, 1.2), (0, 0.03, -0.2),
                             (0.6 * b, 0.84, 0.5), rot=(10, 0, 0))]

    if acc == "gloves":
        spine.append(shape("Belt", "Cylinder", "#FFD84D", (0, 0.02, 0), (0.45 * b, 0.05, 0.32)))
    spine = [shape("Torso", "Capsule", shirt, (0, 0.24, 0), (0.42 * b, 0.25, 0.29))] + spine + [
        shape("Neck", "Cylinder", shade(skin, 0.92), (0, 0.48, 0), (0.13, 0.04, 0.13)),
        obj("Head", (0, 0.5, 0), children=head),
        arm("L"), arm("R"),
    ]
    hips = obj("Hips", (0, 0.82, 0), children=[
        shape("Pelvis", "Box", pants, (0, 0.02, 0), (0.38 * b, 0.18, 0.25)),
        obj("Spine", (0, 0.08, 0), children=spine),
        leg("L"), leg("R"),
    ])
    return obj("HeroModel%d" % key,
               comps=[{"type": "Animator", "fields": {"controller": CONTROLLER}}],
               children=[shadow(size=0.75 * b), hips])


def keys(*frames):
    return [[num(t)] + vec(v) for t, v in frames]


def controller():
    """Run, Dash, Idle and Death on the base layer; the punch on the upper body, mixed in by weight."""
    def rot(path, *frames):
        return {"path": path, "rotation": keys(*frames)}

    def pos(path, *frames):
        return {"path": path, "position": keys(*frames)}

    hy = 0.82
    run_len = 0.5
    q = run_len / 4

    def legs_cycle(length, swing, back, knee_lo, knee_hi, phase):
        t = [0, length * 0.25, length * 0.5, length * 0.75, length]
        # Forward at 0, back at the half; the knee folds most while the foot comes through.
        fwd, bk = -swing, back
        order = [fwd, (fwd + bk) / 2, bk, (fwd + bk) / 2, fwd] if phase == 0 else [bk, (fwd + bk) / 2, fwd, (fwd + bk) / 2, bk]
        knees = [knee_lo, knee_lo + 10, knee_hi * 0.6, knee_hi, knee_lo] if phase == 0 else \
            [knee_hi * 0.6, knee_hi, knee_lo, knee_lo + 10, knee_hi * 0.6]
        return [(t[i], (order[i], 0, 0)) for i in range(5)], [(t[i], (knees[i], 0, 0)) for i in range(5)]

    legL, shinL = legs_cycle(run_len, 45, 35, 10, 85, 0)
    legR, shinR = legs_cycle(run_len, 45, 35, 10, 85, 1)
    run = {"length": run_len, "tracks": [
        pos("Hips", (0, (0, hy - 0.02, 0)), (q, (0, hy + 0.06, 0)), (2 * q, (0, hy - 0.02, 0)),
            (3 * q, (0, hy + 0.06, 0)), (run_len, (0, hy - 0.02, 0))),
        rot("Hips", (0, (0, 8, 0)), (2 * q, (0, -8, 0)), (run_len, (0, 8, 0))),
        rot("Spine", (0, (12, -10, 0)), (2 * q, (12, 10, 0)), (run_len, (12, -10, 0))),
        rot("Head", (0, (-8, 4, 0)), (2 * q, (-8, -4, 0)), (run_len, (-8, 4, 0))),
        rot("LegL", *legL), rot("ShinL", *shinL), rot("LegR", *legR), rot("ShinR", *shinR),
        rot("ArmL", (0, (40, 0, -10)), (2 * q, (-55, 0, -10)), (run_len, (40, 0, -10))),
        rot("ArmR", (0, (-55, 0, 10)), (2 * q, (40, 0, 10)), (run_len, (-55, 0, 10))),
        rot("ForeArmL", (0, (-60, 0, 0)), (2 * q, (-85, 0, 0)), (run_len, (-60, 0, 0))),
        rot("ForeArmR", (0, (-85, 0, 0)), (2 * q, (-60, 0, 0)), (run_len, (-85, 0, 0))),
    ]}
    idle = {"length": 2.0, "tracks": [
        pos("Hips", (0, (0, hy, 0)), (1.0, (0, hy - 0.015, 0)), (2.0, (0, hy, 0))),
        rot("Spine", (0, (0, 0, 0)), (1.0, (4, 0, 0)), (2.0, (0, 0, 0))),
        rot("Head", (0, (0, 0, 0)), (0.6, (0, 12, 2)), (1.3, (-4, -10, -2)), (2.0, (0, 0, 0))),
        rot("ArmL", (0, (0, 0, -7)), (1.0, (-4, 0, -11)), (2.0, (0, 0, -7))),
        rot("ArmR", (0, (0, 0, 7)), (1.0, (-4, 0, 11)), (2.0, (0, 0, 7))),
        rot("ForeArmL", (0, (-12, 0, 0)), (1.0, (-18, 0, 0)), (2.0, (-12, 0, 0))),
        rot("ForeArmR", (0, (-12, 0, 0)), (1.0, (-18, 0, 0)), (2.0, (-12, 0, 0))),
        rot("LegL", (0, (0, 0, -2)), (2.0, (0, 0, -2))),
        rot("LegR", (0, (0, 0, 2)), (2.0, (0, 0, 2))),
    ]}
    dash_len = 0.3
    dlegL, dshinL = legs_cycle(dash_len, 60, 45, 15, 100, 0)
    dlegR, dshinR = legs_cycle(dash_len, 60, 45, 15, 100, 1)
    dq = dash_len / 4
    dash = {"length": dash_len, "tracks": [
        pos("Hips", (0, (0, hy - 0.06, 0)), (dq, (0, hy + 0.02, 0.05)), (2 * dq, (0, hy - 0.06, 0)),
            (3 * dq, (0, hy + 0.02, 0.05)), (dash_len, (0, hy - 0.06, 0))),
        rot("Spine", (0, (32, 0, 0)), (dash_len, (32, 0, 0))),
        rot("Head", (0, (-26, 0, 0)), (dash_len, (-26, 0, 0))),
        rot("ArmL", (0, (68, 0, -14)), (2 * dq, (78, 0, -10)), (dash_len, (68, 0, -14))),
        rot("ArmR", (0, (78, 0, 10)), (2 * dq, (68, 0, 14)), (dash_len, (78, 0, 10))),
        rot("ForeArmL", (0, (-10, 0, 0)), (dash_len, (-10, 0, 0))),
        rot("ForeArmR", (0, (-10, 0, 0)), (dash_len, (-10, 0, 0))),
        rot("LegL", *dlegL), rot("ShinL", *dshinL), rot("LegR", *dlegR), rot("ShinR", *dshinR),
    ]}
    death = {"length": 1.0, "tracks": [
        # Knocked back: a hop up, then flat on the back behind where he stood.
        pos("Hips", (0, (0, hy, 0)), (0.18, (0, hy + 0.16, -0.15)), (0.6, (0, 0.24, -0.7)), (0.75, (0, 0.3, -0.78)),
            (1.0, (0, 0.22, -0.8))),
        rot("Hips", (0, (0, 0, 0)), (0.18, (-20, 0, 0)), (0.6, (-84, 0, 0)), (0.75, (-78, 0, 4)), (1.0, (-84, 0, 0))),
        rot("Spine", (0, (0, 0, 0)), (0.3, (-12, 0, 0)), (1.0, (-4, 0, 0))),
        rot("Head", (0, (0, 0, 0)), (0.3, (20, 0, 0)), (0.7, (-10, 20, 0)), (1.0, (-6, 25, 0))),
        rot("ArmL", (0, (0, 0, -7)), (0.3, (-140, 0, -45)), (1.0, (-165, 0, -70))),
        rot("ArmR", (0, (0, 0, 7)), (0.3, (-140, 0, 45)), (1.0, (-165, 0, 70))),
        rot("ForeArmL", (0, (-10, 0, 0)), (0.4, (-40, 0, 0)), (1.0, (-20, 0, 0))),
        rot("ForeArmR", (0, (-10, 0, 0)), (0.4, (-40, 0, 0)), (1.0, (-20, 0, 0))),
        rot("LegL", (0, (0, 0, 0)), (0.3, (-40, 0, -8)), (1.0, (8, 0, -12))),
        rot("LegR", (0, (0, 0, 0)), (0.3, (-20, 0, 8)), (1.0, (2, 0, 14))),
        rot("ShinL", (0, (0, 0, 0)), (0.3, (50, 0, 0)), (1.0, (12, 0, 0))),
        rot("ShinR", (0, (0, 0, 0)), (0.3, (30, 0, 0)), (1.0, (20, 0, 0))),
    ]}
    punch = {"length": 0.4, "tracks": [
        # Wind up, a straight right, hold for the hit, back to guard.
        rot("Spine", (0, (6, 0, 0)), (0.08, (6, -22, 0)), (0.16, (10, 28, 0)), (0.28, (10, 24, 0)), (0.4, (6, 0, 0))),
        rot("ArmR", (0, (-45, 0, 12)), (0.08, (-20, 0, 22)), (0.16, (-92, 0, 2)), (0.28, (-92, 0, 2)),
            (0.4, (-45, 0, 12))),
        rot("ForeArmR", (0, (-100, 0, 0)), (0.08, (-120, 0, 0)), (0.16, (-4, 0, 0)), (0.28, (-4, 0, 0)),
            (0.4, (-100, 0, 0))),
        rot("ArmL", (0, (-55, 0, -18)), (0.16, (-40, 0, -22)), (0.4, (-55, 0, -18))),
        rot("ForeArmL", (0, (-115, 0, 0)), (0.4, (-115, 0, 0))),
    ]}
    return {
        "about": "The heroes' animator (made by scripts/make-art.py). Bones are named transforms below the "
                 "model root: Hips > Spine > Head, ArmL/ArmR > ForeArmL/ForeArmR, and Hips > LegL/LegR > "
                 "ShinL/ShinR. Limbs hang down -Y from their pivots; pitch -90 swings a limb forward (+Z).",
        "triggers": ["Run", "Dash", "Idle", "Death"],
        "clips": {"Idle": idle, "Run": run, "Dash": dash, "Death": death, "Punch": punch},
        "layers": [
            {"name": "Base", "defaultState": "Idle",
             "states": [{"name": "Idle", "clip": "Idle", "loop": True},
                        {"name": "Run", "clip": "Run", "loop": True},
                        {"name": "Dash", "clip": "Dash", "loop": True},
                        {"name": "Death", "clip": "Death"}],
             "transitions": [{"from": "Any", "to": "Run", "trigger": "Run", "duration": 0.12},
                             {"from": "Any", "to": "Dash", "trigger": "Dash", "duration": 0.1},
                             {"from": "Any", "to": "Idle", "trigger": "Idle", "duration": 0.2},
                             {"from": "Any", "to": "Death", "trigger": "Death", "duration": 0.08}]},
            {"name": "UpperBody", "weight": 0, "defaultState": "Empty",
             "states": [{"name": "Empty"}, {"name": "Punch", "clip": "Punch"}],
             "transitions": [{"from": "Punch", "to": "Empty", "exitTime": 1}]},
        ],
    }


def make_heroes(w, tables):
    with open(os.path.join(tables, "HeroInfo.json")) as f:
        rows = json.load(f)
    c = controller()
    tracked = {t["path"] for clip in c["clips"].values() for t in clip["tracks"]}
    for row, look in looks_for_rows(rows, "make-art"):
        key = 1000 + row["id"]
        model = hero_model(key, look)
        names = []

        def walk(o):
            names.append(o["name"])
            for ch in o.get("children", []):
                walk(ch)
        walk(model)
        # Tracks find their bone by name anywhere below the root: each must be there exactly once.
        for path in sorted(tracked):
            if names.count(path) != 1:
                sys.exit("make-art: HeroModel%d has %d objects named %s" % (key, names.count(path), path))
        w.prefab("Heroes/Models/HeroModel%d.prefab" % key, model)
    w.json(CONTROLLER, c)
    lines = ["# Hero models", "",
             "Made by `scripts/make-art.py` (which writes this file too); the icons in UI/Sprites come from the same",
             "looks (`scripts/art_looks.py`). Each `Heroes/Models/HeroModel<key>.prefab` (key = 1000 + hero row id) is a",
             "figure about 1.8 tall (head top ~1.81, accessories up to ~2.05), feet at y = 0, facing +Z, with:",
             "", "- the `Animator` on the root, controller `%s`;" % CONTROLLER,
             "- bones (empty transforms the clips turn): `Hips` > `Spine` > `Head`, `ArmL`/`ArmR` > `ForeArmL`/`ForeArmR`,",
             "  and `Hips` > `LegL`/`LegR` > `ShinL`/`ShinR` (L is the hero's left, -X); limbs hang down -Y from their pivots;",
             "- a flat `Shadow` disc under the feet (not animated).", "",
             "Controller: triggers `Run`, `Dash`, `Idle`, `Death`. Layer 0 `Base` (default `Idle`): `Idle` 2 s loop,",
             "`Run` 0.5 s loop, `Dash` 0.3 s loop (leaning in, arms back), `Death` 1 s once (knocked flat on the back),",
             "each reached from any state by its trigger. Layer 1 `UpperBody` (weight 0): `Empty` and `Punch`",
             "(0.4 s right straight, spine twist; returns to `Empty` at its end). Set the layer's weight to 1 to show it.", "",
             "| key | name | look |", "|---|---|---|"]
    wear = {"cap": "red cap with a visor", "headband": "headband and ponytail", "gloves": "boxing gloves, headband, belt",
            "magnet": "horseshoe magnet on the back, antenna", "helmet": "plumed helmet, chest plate, round shield",
            "goggles": "goggles, spiky hair, scarf", "backpack": "bucket hat and a big backpack",
            "crown": "crown, beard, shoulder pads (broad build)", "cape": "spiky hair and a long cape",
            "hood": "hood, eye mask and cloak"}
    for i, look in enumerate(HEROES):
        lines.append("| %d | %s | %s shirt; %s |" % (1000 + rows[i]["id"], look["name"], look["shirt"],
                                                     wear[look["accessory"]]))
    path = os.path.join(w.root, "Heroes", "README.md")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- effects

def ps(**fields):
    base = {"loop": False, "playOnAwake": True, "simulationSpace": "Local", "colorOverLifetime": True,
            "blendMode": "Alpha"}
    base.update(fields)
    return {"type": "ParticleSystem", "fields": base}


def effects():
    """Particle prefabs by effect name. The root sits where the effect is placed (the hero's feet for
    the auras); one-shot systems stop by themselves so the effect manager can take them back."""
    fx = {}
    fx["FX_Chufa"] = obj("FX_Chufa", children=[
        obj("Flash", (0, 0.9, 0), comps=[ps(duration=0.3, startLifetime=0.16, startSpeed=0, startSize=1.5,
                                            endSizeFactor=1.6, startColor="#FFFFFFE0", endColor="#FFE9A000", blendMode="Additive",
                                            rateOverTime=0, bursts=[[0, 1]], shape="Sphere", shapeRadius=0.01,
                                            maxParticles=4)]),
        obj("Sparks", (0, 0.9, 0), comps=[ps(duration=0.4, startLifetime=0.35, startSpeed=5.5,
                                             startSpeedVariation=0.4, startSize=0.26, startSizeVariation=0.3,
                                             endSizeFactor=0.1, startColor="#FFE45C", endColor="#FF7A4A00",
                                             gravityModifier=0.4, rateOverTime=0, bursts=[[0, 18]],
                                             shape="Sphere", shapeRadius=0.2, maxParticles=40)]),
        obj("Stars", (0, 0.9, 0), comps=[ps(duration=0.5, startLifetime=0.45, startSpeed=3, startSpeedVariation=0.5,
                                            startSize=0.18, endSizeFactor=0.3, startColor="#9FE3FF",
                                            endColor="#FF9AE000", rateOverTime=0, bursts=[[0.02, 8]],
                                            shape="Sphere", shapeRadius=0.3, blendMode="Alpha", maxParticles=20)]),
    ])
    fx["FX_Dunpai"] = obj("FX_Dunpai", children=[
        obj("Bubble", (0, 0.95, 0), comps=[ps(loop=True, duration=1, startLifetime=1.0, startSpeed=0, startSize=2.4,
                                              endSizeFactor=1.05, startColor="#5CB8FF70", endColor="#8FD7FF70",
                                              colorOverLifetime=False, rateOverTime=0, bursts=[[0, 1]], shape="Sphere", shapeRadius=0.01, maxParticles=6)]),
        obj("Glints", (0, 0.95, 0), comps=[ps(loop=True, duration=1, startLifetime=0.9, startSpeed=0.15,
                                              startSize=0.22, startSizeVariation=0.4, endSizeFactor=0.2,
                                              startColor="#B8ECFF", endColor="#4FA3F700", rateOverTime=28,
                                              shape="Sphere", shapeRadius=1.05, maxParticles=60)]),
    ])
    fx["FX_Light"] = obj("FX_Light", children=[
        obj("Flash", (0, 0.9, 0), comps=[ps(duration=0.3, startLifetime=0.22, startSpeed=0, startSize=2.2,
                                            endSizeFactor=0.3, startColor="#FFFFFFC0", endColor="#FFF2A000", blendMode="Additive",
                                            rateOverTime=0, bursts=[[0, 1]], shape="Sphere", shapeRadius=0.01,
                                            maxParticles=4)]),
        obj("Rise", (0, 0.2, 0), (-90, 0, 0), comps=[ps(duration=0.6, startLifetime=0.6, startSpeed=3.2,
                                                        startSpeedVariation=0.4, startSize=0.22, endSizeFactor=0.2,
                                                        startColor="#FFE45C", endColor="#7BE0A800",
                                                        rateOverTime=0, bursts=[[0, 14], [0.1, 8]], shape="Cone",
                                                        shapeRadius=0.5, shapeAngle=15, maxParticles=40)]),
    ])
    fx["FX_Wudi"] = obj("FX_Wudi", children=[
        obj("Flames", (0, 0.05, 0), (-90, 0, 0), comps=[ps(loop=True, duration=1, startLifetime=0.75, startSpeed=2.4,
                                                           startSpeedVariation=0.3, startSize=0.38,
                                                           startSizeVariation=0.3, endSizeFactor=0.1,
                                                           startColor="#FFB23DD0", endColor="#FF5E9A00",
                                                           rateOverTime=55, shape="Cone", shapeRadius=0.5,
                                                           shapeAngle=6, maxParticles=80)]),
        obj("Glow", (0, 0.95, 0), comps=[ps(loop=True, duration=1, startLifetime=0.5, startSpeed=0, startSize=2.4,
                                            endSizeFactor=1.15, startColor="#FFB84D50", endColor="#FF7AB000",
                                            rateOverTime=6, shape="Sphere", shapeRadius=0.01, maxParticles=8)]),
        obj("Sparkles", (0, 0.95, 0), comps=[ps(loop=True, duration=1, startLifetime=0.6, startSpeed=0.6,
                                                startSize=0.16, endSizeFactor=0.2, startColor="#FFF2A0",
                                                endColor="#FF9AD500", rateOverTime=24, shape="Sphere",
                                                shapeRadius=0.8, blendMode="Additive", maxParticles=30)]),
        obj("Streaks", (0, 0.9, 2.2), (0, 180, 0), comps=[ps(loop=True, duration=1, startLifetime=0.3, startSpeed=12,
                                                             startSize=0.1, endSizeFactor=0.6,
                                                             startColor="#FFD36BD0", endColor="#FF9AD500",
                                                             rateOverTime=30, shape="Box", shapeBox=[2.2, 1.8, 0.1],
                                                             maxParticles=30)]),
    ])
    fx["FX_xishou"] = obj("FX_xishou", children=[
        obj("Pull", (0, 0.9, 0), comps=[ps(loop=True, duration=1, startLifetime=0.55, startSpeed=-2.4,
                                           startSpeedVariation=0.2, startSize=0.2, endSizeFactor=0.4,
                                           startColor="#A77BF5", endColor="#FF78C800", rateOverTime=40,
                                           shape="Sphere", shapeRadius=1.6, maxParticles=60)]),
        obj("Core", (0, 0.9, 0), comps=[ps(loop=True, duration=1, startLifetime=0.6, startSpeed=0, startSize=0.9,
                                           endSizeFactor=1.6, startColor="#C9A8FF60", endColor="#FF9AE000",
                                           rateOverTime=5, shape="Sphere", shapeRadius=0.01, maxParticles=8)]),
    ])
    fx["Jida"] = obj("Jida", children=[
        obj("Flash", (0, 1.0, 0), comps=[ps(duration=0.4, startLifetime=0.25, startSpeed=0, startSize=3.2,
                                            endSizeFactor=1.5, startColor="#FFFFFFE0", endColor="#FFD36B00", blendMode="Additive",
                                            rateOverTime=0, bursts=[[0, 1]], shape="Sphere", shapeRadius=0.01,
                                            maxParticles=4)]),
        obj("Sparks", (0, 1.0, 0), comps=[ps(duration=0.6, startLifetime=0.55, startSpeed=9, startSpeedVariation=0.4,
                                             startSize=0.4, startSizeVariation=0.3, endSizeFactor=0.1,
                                             startColor="#FFE45C", endColor="#FF5E5E00", gravityModifier=0.6,
                                             rateOverTime=0, bursts=[[0, 36]], shape="Sphere", shapeRadius=0.4,
                                             maxParticles=60)]),
        obj("Confetti", (0, 1.0, 0), comps=[ps(duration=1.0, startLifetime=1.1, startSpeed=6, startSpeedVariation=0.5,
                                               startSize=0.22, startSizeVariation=0.4, endSizeFactor=0.6,
                                               startRotationRange=360, rotationSpeed=240, startColor="#FF9AC8",
                                               endColor="#9FD8FF00", gravityModifier=1.2, rateOverTime=0,
                                               bursts=[[0, 24]], shape="Hemisphere", shapeRadius=0.5,
                                               blendMode="Alpha", maxParticles=40)], rot=(-90, 0, 0)),
        obj("Dust", (0, 0.2, 0), comps=[ps(duration=0.8, startLifetime=0.8, startSpeed=2.5, startSize=0.7,
                                           endSizeFactor=1.8, startColor="#FFFFFF90", endColor="#E8E0FF00",
                                           rateOverTime=0, bursts=[[0, 12]], shape="Sphere", shapeRadius=0.6,
                                           blendMode="Alpha", maxParticles=20)]),
    ])
    return fx


def make_effects(w):
    for name, root in effects().items():
        w.prefab("Effects/%s.prefab" % name, root)


# ---------------------------------------------------------------- meshes

def ear_clip(pts):
    """Triangles of a simple polygon (counter-clockwise or not) by ear clipping."""
    idx = list(range(len(pts)))
    area = sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1] for i in idx)
    if area < 0:
        idx.reverse()

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    tris = []
    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        for k in range(len(idx)):
            i0, i1, i2 = idx[k - 1], idx[k], idx[(k + 1) % len(idx)]
            a, b, c = pts[i0], pts[i1], pts[i2]
            if cross(a, b, c) <= 1e-9:
                continue
            if any(cross(a, b, pts[j]) > 0 and cross(b, c, pts[j]) > 0 and cross(c, a, pts[j]) > 0
                   for j in idx if j not in (i0, i1, i2)):
                continue
            tris.append((i0, i1, i2))
            del idx[k]
            break
    tris.append(tuple(idx))
    return tris


def extrude(pts, depth):
    """A flat outline (x, y) made solid along Z, centred on z = 0. Every face runs clockwise seen
    from outside, as the built-in shapes do, whichever way the outline runs, so a piece made of
    both may skip its hidden faces."""
    n = len(pts)
    d = depth / 2
    ccw = sum(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1] for i in range(n)) > 0
    pos = [[x, y, -d] for x, y in pts] + [[x, y, d] for x, y in pts]
    ind = []
    for a, b, c in ear_clip(pts):  # counter-clockwise in (x, y): as they stand for -Z, reversed for +Z
        ind += [a, b, c, c + n, b + n, a + n]
    for i in range(n):
        j = (i + 1) % n
        base = len(pos)
        pos += [pos[i], pos[j], pos[j + n], pos[i + n]]
        quad = [base, base + 1, base + 2, base, base + 2, base + 3]
        ind += quad[::-1] if ccw else quad
    return {"positions": [vec(p) for p in pos], "indices": ind}


def cone(sides=8, height=1.0, radius=0.5):
    """Base on y = 0, tip at y = height."""
    pos = [[0, height, 0], [0, 0, 0]]
    for i in range(sides):
        a = 2 * math.pi * i / sides
        pos.append([math.cos(a) * radius, 0, math.sin(a) * radius])
    ind = []
    for i in range(sides):
        a, b = 2 + i, 2 + (i + 1) % sides
        ind += [0, a, b, 1, b, a]
    return {"positions": [vec(p) for p in pos], "indices": ind}


def star_outline(ro=0.5, ri=0.22, n=5):
    return [(math.cos(math.radians(90 + i * 180 / n)) * (ro if i % 2 == 0 else ri),
             math.sin(math.radians(90 + i * 180 / n)) * (ro if i % 2 == 0 else ri)) for i in range(2 * n)]


def cape(pleats=6, rows=4, flare=0.32, depth=0.22, hem=0.1):
    """A hanging cloth in the unit box: narrow at the shoulders (y = 0.5), flared and pleated toward
    the hem (y = -0.5), whose pleat ridges hang lower than its valleys. One surface; the renderer
    draws both sides."""
    pos = []
    for r in range(rows + 1):
        t = r / rows
        half = 0.5 - flare / 2 * (1 - t)
        for c in range(pleats + 1):
            ridge = c % 2 == 0
            y = 0.5 - t + (0 if ridge or r < rows else hem)
            z = (depth / 2 if ridge else -depth / 2) * t * t
            pos.append([-half + 2 * half * c / pleats, y, z])
    ind = []
    w = pleats + 1
    for r in range(rows):
        for c in range(pleats):
            a, b = r * w + c, r * w + c + 1
            ind += [a, b + w, b, a, a + w, b + w]
    return {"positions": [vec(p) for p in pos], "indices": ind}


MESHES = {
    "Art/Meshes/Cape.mesh": cape(),
    "Art/Meshes/Cloak.mesh": cape(pleats=8, rows=5, flare=0.2, depth=0.16, hem=0.06),
    "Art/Meshes/Cone.mesh": cone(8),
    "Art/Meshes/Pyramid.mesh": cone(4),
    "Art/Meshes/Star.mesh": extrude(star_outline(), 0.2),
    "Art/Meshes/Bolt.mesh": extrude([(0.1, 0.5), (-0.28, -0.04), (-0.02, -0.04), (-0.12, -0.5), (0.28, 0.08),
                                     (0.02, 0.08)], 0.18),
    "Art/Meshes/Chevron.mesh": extrude([(0, 0.5), (0.5, 0), (0.5, -0.28), (0, 0.2), (-0.5, -0.28), (-0.5, 0)], 0.16),
    "Art/Meshes/Shield.mesh": extrude([(0, 0.5), (0.42, 0.38), (0.4, -0.02), (0.2, -0.32), (0, -0.5), (-0.2, -0.32),
                                       (-0.4, -0.02), (-0.42, 0.38)], 0.16),
}


BAKED = {}


def _hex4(c):
    h = c.lstrip("#")
    v = [int(h[i:i + 2], 16) / 255.0 for i in range(0, len(h), 2)]
    return vec(v + [1.0] * (4 - len(v)))


def bake_boxes(address, root):
    """One mesh with vertex colours from a tree of coloured boxes, so a piece used many times a
    level costs one renderer instead of one per box."""
    pos, cols, ind = [], [], []

    def walk(o, parent):
        t = o.get("transform", {})
        m = _mul4(parent, _mat(t.get("position", [0, 0, 0]), t.get("rotation", [0, 0, 0]), t.get("scale", [1, 1, 1])))
        for c in o.get("components", []):
            f = c["fields"]
            if c["type"] != "MeshRenderer" or f.get("mesh") != "Box":
                raise ValueError("bake_boxes: %s is not a box" % o["name"])
            base = len(pos)
            for corner in range(8):
                v = [((corner >> i) & 1) - 0.5 for i in range(3)]
                pos.append(vec([m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] + m[i][3] for i in range(3)]))
                cols.append(_hex4(f["color"]))
            for a, b, c2, d in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
                ind.extend([base + a, base + b, base + c2, base + a, base + c2, base + d])
        for ch in o.get("children", []):
            walk(ch, m)
    walk(root, [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
    BAKED[address] = {"positions": pos, "colors": cols, "indices": ind}
    return obj(root["name"], comps=[mr("None", "#FFFFFF", asset=address)])


def _revolve(rings, segments, ring):
    pos, ind = [], []
    for i in range(rings + 1):
        radius, y = ring(i)
        for k in range(segments + 1):
            a = 2 * math.pi * k / segments
            pos.append((math.sin(a) * radius, y, math.cos(a) * radius))
    stride = segments + 1
    for i in range(rings):
        for k in range(segments):
            a = i * stride + k
            ind += [a, a + stride, a + 1, a + 1, a + stride, a + stride + 1]
    return pos, ind


def _cap(pos, ind, y, segments, up):
    centre = len(pos)
    pos.append((0, y, 0))
    for k in range(segments + 1):
        a = 2 * math.pi * k / segments
        pos.append((math.sin(a) * 0.5, y, math.cos(a) * 0.5))
    for k in range(segments):
        a = centre + 1 + k
        ind += [centre, a + 1, a] if up else [centre, a, a + 1]


def primitive_geometry(kind, segments=16):
    """The engine's built-in shapes, point for point, so a baked piece looks as its parts did."""
    if kind == "Box":
        pos = [tuple(((c >> i) & 1) - 0.5 for i in range(3)) for c in range(8)]
        ind = []
        for a, b, c2, d in ((0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)):
            ind += [a, b, c2, a, c2, d]
        return pos, ind
    if kind == "Sphere":
        rings = max(segments // 2, 3)
        return _revolve(rings, segments, lambda i: (
            math.cos(math.pi * i / rings - math.pi / 2) * 0.5, math.sin(math.pi * i / rings - math.pi / 2) * 0.5))
    if kind == "Cylinder":
        pos, ind = _revolve(1, segments, lambda i: (0.5, -1.0 if i == 0 else 1.0))
        _cap(pos, ind, 1, segments, True)
        _cap(pos, ind, -1, segments, False)
        return pos, ind
    if kind == "Capsule":
        half = max(segments // 4, 2)

        def ring(i):
            top = i > half
            k = i - 1 if top else i
            t = math.pi * k / (2 * half) - math.pi / 2
            return math.cos(t) * 0.5, math.sin(t) * 0.5 + (0.5 if top else -0.5)
        return _revolve(half * 2 + 1, segments, ring)
    raise ValueError(kind)


def baked(address, root):
    """The piece with its opaque lit shapes merged into one vertex-coloured mesh on the root (one
    renderer instead of many); see-through or unlit shapes stay as they are."""
    pos, cols, ind = [], [], []

    def strip(o, parent, top):
        t = o.get("transform", {})
        local = _mat(t.get("position", [0, 0, 0]), t.get("rotation", [0, 0, 0]), t.get("scale", [1, 1, 1]))
        m = parent if top else _mul4(parent, local)
        kept = []
        for c in o.get("components", []):
            f = c.get("fields", {})
            colour = f.get("color", "#FFFFFF")
            if c["type"] != "MeshRenderer" or f.get("shading") or len(colour.lstrip("#")) == 8:
                kept.append(c)
                continue
            if f.get("meshAsset"):
                mesh = MESHES[f["meshAsset"]]
                gp, gi = [tuple(v) for v in mesh["positions"]], mesh["indices"]
            else:
                gp, gi = primitive_geometry(f["mesh"])
            base = len(pos)
            rgba = _hex4(colour)
            for v in gp:
                pos.append(vec([m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] + m[i][3] for i in range(3)]))
                cols.append(rgba)
            ind.extend(base + i for i in gi)
        children = [r for r in (strip(ch, m, False) for ch in o.get("children", [])) if r]
        if not top and not kept and not children:
            return None
        out = {k: v for k, v in o.items() if k not in ("components", "children")}
        if kept:
            out["components"] = kept
        if children:
            out["children"] = children
        return out
    identity = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
    out = strip(root, identity, True)
    if pos:
        BAKED[address] = {"positions": pos, "colors": cols, "indices": ind}
        out["components"] = [mr("None", "#FFFFFF", asset=address)] + out.get("components", [])
    return out


def mesh_shape(name, address, colour, pos=None, scale=None, rot=None, shading=None, children=None):
    return shape(name, "None", colour, pos, scale, rot, shading, asset=address, children=children)


# ---------------------------------------------------------------- level art

# Road slab 5 wide (x -2.5..2.5), 10 long (z 0..10), top at y = 0; kerbs at x = +-2.7.
ROAD_W, ROAD_L, KERB_X = 5.0, 10.0, 2.7

THEMES = {
    # name: road, road edge, stripe, kerb pair, ground, sky top, horizon, ambient, sun
    "Meadow": dict(road="#CCCCED", edge="#B8B8E0", stripe="#FFFFFF", kerb=("#FA736B", "#FFFFFF"), ground="#8FD173",
                   sky="#5FA8F0", horizon="#BFE3FA", ambient="#8F94A8", sun=0.62),
    "Beach": dict(road="#F7E3B5", edge="#EBCF94", stripe="#FFFFFF", kerb=("#4FB3E8", "#FFFFFF"), ground="#FCEBC2",
                  sky="#4FB7F0", horizon="#C4F0FF", ambient="#9499A8", sun=0.64),
    "Candy": dict(road="#FFD1E6", edge="#F5B3D1", stripe="#FFFFFF", kerb=("#FF6FA8", "#FFFFFF"), ground="#C9F2E1",
                  sky="#F59BD0", horizon="#FFE1F0", ambient="#A894A4", sun=0.6),
    "Autumn": dict(road="#E8D6C8", edge="#D9BFA9", stripe="#FFF6E8", kerb=("#E8743B", "#FFF1D6"), ground="#E8B45A",
                   sky="#F2A86B", horizon="#FFE2C0", ambient="#A8968C", sun=0.62),
    "Snow": dict(road="#D9E6F5", edge="#C2D4EB", stripe="#FFFFFF", kerb=("#5C8EE6", "#FFFFFF"), ground="#F4F8FF",
                 sky="#8FB8F0", horizon="#E6F0FF", ambient="#99A3B8", sun=0.58),
    "Desert": dict(road="#F0D2A8", edge="#E0BC8A", stripe="#FFF4E0", kerb=("#D96A4A", "#F7E6C8"), ground="#F5C98A",
                   sky="#F5A25C", horizon="#FFE0B0", ambient="#A8998C", sun=0.66),
    "Night": dict(road="#6E6A9E", edge="#5C588A", stripe="#FFE98A", kerb=("#FFD23F", "#4A4680"), ground="#3E5A7A",
                  sky="#1E2458", horizon="#6A5FA8", ambient="#6A6E99", sun=0.45),
    "Sakura": dict(road="#F2E4EE", edge="#E6CCDD", stripe="#FFFFFF", kerb=("#E85A8A", "#FFFFFF"), ground="#B8E0A0",
                   sky="#E8A0C8", horizon="#FFE6F2", ambient="#A894A8", sun=0.62),
    "Jungle": dict(road="#D6E8B8", edge="#BFD99A", stripe="#FFFFFF", kerb=("#3FA66B", "#F5E07A"), ground="#5CB860",
                   sky="#5CC2B8", horizon="#CFF5E0", ambient="#8C9E94", sun=0.6),
    "Sky": dict(road="#D9CFFF", edge="#C4B8F2", stripe="#FFFFFF", kerb=("#A07CF0", "#FFFFFF"), ground="#F7F9FF",
                sky="#7FB0FF", horizon="#E8F2FF", ambient="#99A0B8", sun=0.62),
}
THEME_ORDER = ["Meadow", "Beach", "Candy", "Autumn", "Snow", "Desert", "Night", "Sakura", "Jungle", "Sky"]


def kerb(theme, name="Kerb"):
    """A 10 m kerb in blocks of the theme's two colours; origin at its start, centred across."""
    t = THEMES[theme]
    return obj(name, children=[shape("Block%d" % i, "Box", t["kerb"][i % 2], (0, 0.1, i * 2 + 1), (0.4, 0.5, 2))
                               for i in range(5)])


def kerb_baked(theme):
    return bake_boxes("Art/Road/%s/Kerb.mesh" % theme, kerb(theme))


def road_tile(theme):
    t = THEMES[theme]
    children = [
        shape("Slab", "Box", t["road"], (0, -0.2, 5), (ROAD_W, 0.4, ROAD_L)),
        shape("EdgeL", "Box", t["edge"], (-2.3, 0.005, 5), (0.3, 0.01, ROAD_L)),
        shape("EdgeR", "Box", t["edge"], (2.3, 0.005, 5), (0.3, 0.01, ROAD_L)),
    ]
    for i in range(2):
        for sx in (-1, 1):
            children.append(shape("Dash%s%d" % ("L" if sx < 0 else "R", i), "Box", t["stripe"],
                                  (sx * 0.85, 0.01, 2.5 + i * 5), (0.14, 0.01, 2.2)))
    k = kerb(theme, "KerbL")
    k["transform"] = {"position": [-KERB_X, 0, 0]}
    children.append(k)
    k = kerb(theme, "KerbR")
    k["transform"] = {"position": [KERB_X, 0, 0]}
    children.append(k)
    children.append(shape("GroundL", "Box", t["ground"], (-11.4, -0.15, 5), (17, 0.2, ROAD_L)))
    children.append(shape("GroundR", "Box", t["ground"], (11.4, -0.15, 5), (17, 0.2, ROAD_L)))
    return bake_boxes("Art/Road/%s/Road.mesh" % theme, obj("Road" + theme, children=children))


def look_prefab(theme):
    t = THEMES[theme]
    dark = theme == "Night"
    return obj("Look" + theme, children=[
        obj("Settings", comps=[{"type": "RenderSettings", "fields": {
            "ambientColor": t["ambient"], "fog": True, "fogColor": t["horizon"], "fogStart": 18, "fogEnd": 70,
            "skyTopColor": t["sky"], "skyHorizonColor": t["horizon"]}}]),
        obj("Sun", rot=(50, -35, 0), comps=[{"type": "Light", "fields": {
            "color": "#C8D2FF" if dark else "#FFF5E0", "intensity": t["sun"]}}]),
    ])


def tree_round(crown="#54B359", trunk="#8C6140", name="TreeRound", h=1.0):
    return obj(name, children=[
        shape("Trunk", "Cylinder", trunk, (0, 0.6 * h, 0), (0.35, 0.6 * h, 0.35)),
        shape("Crown", "Sphere", crown, (0, 1.9 * h, 0), (1.8, 1.8, 1.8)),
        shape("CrownTop", "Sphere", shade(crown, 1.15), (0.25, 2.5 * h, -0.1), (1.0, 1.0, 1.0)),
    ])


def pine(colour="#3FA66B", snow=False, name="Pine"):
    parts = [shape("Trunk", "Cylinder", "#8C6140", (0, 0.3, 0), (0.3, 0.3, 0.3))]
    for i, (y, r) in enumerate(((0.5, 1.7), (1.3, 1.35), (2.0, 1.0))):
        parts.append(mesh_shape("Tier%d" % i, "Art/Meshes/Cone.mesh", colour, (0, y, 0), (r, 1.3, r)))
        if snow:
            parts.append(mesh_shape("Snow%d" % i, "Art/Meshes/Cone.mesh", "#FFFFFF", (0, y + 0.75, 0),
                                    (r * 0.45, 0.55, r * 0.45)))
    return obj(name, children=parts)


def bush(colour="#6CC25A", name="Bush"):
    return obj(name, children=[
        shape("Ball0", "Sphere", colour, (0, 0.4, 0), (1.0, 0.8, 1.0)),
        shape("Ball1", "Sphere", shade(colour, 1.12), (0.45, 0.32, 0.1), (0.7, 0.6, 0.7)),
        shape("Ball2", "Sphere", shade(colour, 0.92), (-0.42, 0.3, -0.05), (0.65, 0.55, 0.65)),
    ])


def rock(colour="#B8B8CC", name="Rock"):
    return obj(name, children=[
        shape("Stone0", "Sphere", colour, (0, 0.3, 0), (1.2, 0.7, 1.0), rot=(0, 20, 8)),
        shape("Stone1", "Sphere", shade(colour, 0.9), (0.55, 0.2, 0.2), (0.6, 0.45, 0.55), rot=(0, -15, 0)),
    ])


def house(wall="#FFF1DC", roof="#F2707A", name="House", windows="#8FD7FF"):
    return obj(name, children=[
        shape("Walls", "Box", wall, (0, 1.0, 0), (2.4, 2.0, 2.2)),
        mesh_shape("Roof", "Art/Meshes/Pyramid.mesh", roof, (0, 2.0, 0), (2.4, 1.3, 2.4), rot=(0, 45, 0)),
        shape("Door", "Box", "#B07A52", (0, 0.55, -1.11), (0.6, 1.1, 0.05)),
        shape("WindowL", "Box", windows, (-0.75, 1.3, -1.11), (0.45, 0.45, 0.05)),
        shape("WindowR", "Box", windows, (0.75, 1.3, -1.11), (0.45, 0.45, 0.05)),
        shape("Chimney", "Box", shade(wall, 0.85), (0.7, 2.5, 0.4), (0.3, 0.8, 0.3)),
    ])


def flowers(name="Flowers"):
    parts = [shape("Leaves", "Sphere", "#6CC25A", (0, 0.12, 0), (1.2, 0.25, 1.0))]
    for i, (x, z, c) in enumerate(((-0.35, 0.1, "#FF7AAE"), (0.3, -0.15, "#FFD84D"), (0.05, 0.35, "#FFFFFF"),
                                   (0.4, 0.3, "#9B7BE8"), (-0.3, -0.3, "#FF9F45"))):
        parts.append(shape("Bloom%d" % i, "Sphere", c, (x, 0.3, z), (0.22, 0.16, 0.22)))
    return obj(name, children=parts)


def palm(name="Palm"):
    parts = []
    for i in range(5):
        parts.append(shape("Trunk%d" % i, "Cylinder", "#C49A6C" if i % 2 else "#B08555",
                           (i * 0.08, 0.35 + i * 0.6, 0), (0.32 - i * 0.02, 0.32, 0.32 - i * 0.02), rot=(0, 0, -4 * i)))
    for i in range(6):
        a = i * 60
        parts.append(obj("Leaf%d" % i, (0.4, 3.2, 0), (0, a, 0), children=[
            shape("Blade", "Box", "#5CC25A" if i % 2 else "#48A84E", (0, -0.15, 0.75), (0.5, 0.06, 1.6), rot=(22, 0, 0))]))
    parts.append(shape("Coconuts", "Sphere", "#8C6140", (0.4, 3.05, 0), (0.4, 0.3, 0.4)))
    return obj(name, children=parts)


def umbrella(name="Umbrella"):
    return obj(name, children=[
        shape("Pole", "Cylinder", "#FFFFFF", (0, 1.1, 0), (0.08, 1.1, 0.08)),
        mesh_shape("Canopy", "Art/Meshes/Cone.mesh", "#FF7A8A", (0, 1.9, 0), (2.4, 0.6, 2.4)),
        mesh_shape("CanopyTop", "Art/Meshes/Cone.mesh", "#FFFFFF", (0, 2.2, 0), (1.0, 0.3, 1.0)),
        shape("Towel", "Box", "#4FB3E8", (0.9, 0.02, 0.3), (0.9, 0.02, 1.8)),
    ])


def lollipop(colour="#FF6FA8", name="Lollipop"):
    return obj(name, children=[
        shape("Stick", "Cylinder", "#FFFFFF", (0, 1.0, 0), (0.12, 1.0, 0.12)),
        shape("Candy", "Cylinder", colour, (0, 2.5, 0), (1.6, 0.12, 1.6), rot=(90, 0, 0)),
        shape("Swirl", "Cylinder", "#FFFFFF", (0, 2.5, 0), (1.1, 0.13, 1.1), rot=(90, 0, 0)),
        shape("Swirl2", "Cylinder", colour, (0, 2.5, 0), (0.6, 0.14, 0.6), rot=(90, 0, 0)),
    ])


def candy_cane(name="CandyCane"):
    parts = []
    for i in range(6):
        parts.append(shape("Stripe%d" % i, "Cylinder", "#FF5E7A" if i % 2 else "#FFFFFF", (0, 0.2 + i * 0.4, 0),
                           (0.3, 0.2, 0.3)))
    for i in range(5):
        a = math.radians(i * 45)
        parts.append(shape("Hook%d" % i, "Sphere", "#FF5E7A" if i % 2 else "#FFFFFF",
                           (0.45 - math.cos(a) * 0.45, 2.4 + math.sin(a) * 0.45, 0), (0.34, 0.34, 0.34)))
    return obj(name, children=parts)


def cupcake(name="Cupcake"):
    return obj(name, children=[
        shape("Cup", "Cylinder", "#8FD7FF", (0, 0.35, 0), (1.0, 0.35, 1.0)),
        shape("Cream", "Sphere", "#FFF0F6", (0, 0.85, 0), (1.15, 0.7, 1.15)),
        shape("CreamTop", "Sphere", "#FFC2DA", (0, 1.15, 0), (0.7, 0.45, 0.7)),
        shape("Cherry", "Sphere", "#F2545B", (0, 1.45, 0), (0.28, 0.28, 0.28)),
    ])


def gumdrop(colour="#9B7BE8", name="Gumdrop"):
    return obj(name, children=[shape("Drop", "Sphere", colour, (0, 0.35, 0), (0.9, 0.9, 0.9)),
                               shape("Base", "Cylinder", colour, (0, 0.12, 0), (0.9, 0.12, 0.9))])


def pumpkin(name="Pumpkin"):
    parts = [shape("Lobe%d" % i, "Sphere", "#FF9233" if i % 2 else "#F07E1F",
                   (math.cos(math.radians(i * 72)) * 0.18, 0.35, math.sin(math.radians(i * 72)) * 0.18),
                   (0.6, 0.6, 0.6)) for i in range(5)]
    parts.append(shape("Stem", "Cylinder", "#6B8C3A", (0, 0.72, 0), (0.1, 0.1, 0.1)))
    return obj(name, children=parts)


def hay(name="HayBale"):
    return obj(name, children=[shape("Bale", "Cylinder", "#F2CF6B", (0, 0.55, 0), (1.1, 0.7, 1.1), rot=(0, 0, 90)),
                               shape("Band", "Cylinder", "#C9A040", (0, 0.55, 0), (1.12, 0.05, 1.12), rot=(0, 0, 90))])


def snowman(name="Snowman"):
    return obj(name, children=[
        shape("Base", "Sphere", "#FFFFFF", (0, 0.5, 0), (1.1, 1.0, 1.1)),
        shape("Middle", "Sphere", "#FFFFFF", (0, 1.25, 0), (0.8, 0.75, 0.8)),
        shape("Head", "Sphere", "#FFFFFF", (0, 1.85, 0), (0.55, 0.55, 0.55)),
        shape("Nose", "None", "#FF9233", (0, 1.85, -0.3), (0.1, 0.25, 0.1), rot=(-90, 0, 0), asset="Art/Meshes/Cone.mesh"),
        shape("EyeL", "Sphere", "#2E2A40", (-0.1, 1.95, -0.24), (0.07, 0.07, 0.07)),
        shape("EyeR", "Sphere", "#2E2A40", (0.1, 1.95, -0.24), (0.07, 0.07, 0.07)),
        shape("Scarf", "Cylinder", "#F2545B", (0, 1.58, 0), (0.55, 0.06, 0.55)),
        shape("Hat", "Cylinder", "#3D3D70", (0, 2.2, 0), (0.38, 0.2, 0.38)),
        shape("HatBrim", "Cylinder", "#3D3D70", (0, 2.04, 0), (0.6, 0.03, 0.6)),
    ])


def igloo(name="Igloo"):
    return obj(name, children=[
        shape("Dome", "Sphere", "#F0F6FF", (0, 0, 0), (2.6, 2.2, 2.6)),
        shape("Door", "Capsule", "#C7DAF2", (0, 0.35, -1.1), (0.8, 0.45, 0.8)),
        shape("Hole", "Capsule", "#5C6E99", (0, 0.3, -1.45), (0.5, 0.3, 0.2)),
    ])


def cactus(name="Cactus"):
    g = "#5CB860"
    return obj(name, children=[
        shape("Stem", "Capsule", g, (0, 1.2, 0), (0.6, 1.2, 0.6)),
        shape("ArmL", "Capsule", g, (-0.5, 1.1, 0), (0.35, 0.3, 0.35), rot=(0, 0, 90)),
        shape("ArmLUp", "Capsule", g, (-0.7, 1.5, 0), (0.35, 0.4, 0.35)),
        shape("ArmR", "Capsule", g, (0.45, 1.5, 0), (0.32, 0.25, 0.32), rot=(0, 0, 90)),
        shape("ArmRUp", "Capsule", g, (0.62, 1.85, 0), (0.32, 0.32, 0.32)),
        shape("Flower", "Sphere", "#FF7AAE", (0, 2.45, 0), (0.3, 0.2, 0.3)),
    ])


def mesa(name="Mesa"):
    return obj(name, children=[
        shape("Base", "Box", "#E8946A", (0, 0.8, 0), (3.0, 1.6, 2.4), rot=(0, 10, 0)),
        shape("Band", "Box", "#F2B48A", (0, 1.3, 0), (3.05, 0.3, 2.45), rot=(0, 10, 0)),
        shape("Top", "Box", "#D9805A", (0.3, 2.0, 0.1), (1.8, 0.8, 1.6), rot=(0, 25, 0)),
    ])


def lamp(name="LampPost"):
    return obj(name, children=[
        shape("Base", "Cylinder", "#3D3D70", (0, 0.15, 0), (0.4, 0.15, 0.4)),
        shape("Pole", "Cylinder", "#4A4A85", (0, 1.6, 0), (0.14, 1.5, 0.14)),
        shape("Arm", "Box", "#4A4A85", (0.25, 3.05, 0), (0.6, 0.08, 0.08)),
        shape("Lamp", "Sphere", "#FFF2A8", (0.5, 2.9, 0), (0.45, 0.45, 0.45), shading="Unlit"),
        shape("Glow", "Sphere", "#FFE98A30", (0.5, 2.9, 0), (1.2, 1.2, 1.2), shading="Unlit"),
    ])


def cherry(name="CherryTree"):
    return obj(name, children=[
        shape("Trunk", "Cylinder", "#7A5242", (0, 0.7, 0), (0.3, 0.7, 0.3), rot=(0, 0, 5)),
        shape("Crown", "Sphere", "#FFB3CF", (0, 2.0, 0), (2.0, 1.5, 2.0)),
        shape("Crown2", "Sphere", "#FFCFE0", (0.55, 2.4, -0.2), (1.2, 1.0, 1.2)),
        shape("Crown3", "Sphere", "#FF9AC0", (-0.6, 1.9, 0.3), (1.0, 0.8, 1.0)),
    ])


def lantern(name="Lantern"):
    s = "#C9C4D6"
    return obj(name, children=[
        shape("Foot", "Box", s, (0, 0.1, 0), (0.7, 0.2, 0.7)),
        shape("Post", "Cylinder", s, (0, 0.6, 0), (0.25, 0.4, 0.25)),
        shape("Light", "Box", "#FFE9A8", (0, 1.2, 0), (0.5, 0.4, 0.5), shading="Unlit"),
        mesh_shape("Cap", "Art/Meshes/Pyramid.mesh", s, (0, 1.4, 0), (0.95, 0.45, 0.95), rot=(0, 45, 0)),
    ])


def torii(name="Gate"):
    r = "#F2545B"
    return obj(name, children=[
        shape("PostL", "Cylinder", r, (-1.6, 1.6, 0), (0.3, 1.6, 0.3)),
        shape("PostR", "Cylinder", r, (1.6, 1.6, 0), (0.3, 1.6, 0.3)),
        shape("Beam", "Box", r, (0, 2.7, 0), (3.8, 0.25, 0.3)),
        shape("Top", "Box", "#3D3D70", (0, 3.25, 0), (4.6, 0.3, 0.4)),
    ])


def jungle_tree(name="JungleTree"):
    return obj(name, children=[
        shape("Trunk", "Cylinder", "#8C6A45", (0, 1.5, 0), (0.35, 1.5, 0.35)),
        shape("Crown", "Sphere", "#3FA66B", (0, 3.2, 0), (2.4, 1.2, 2.4)),
        shape("Crown2", "Sphere", "#5CC27A", (0, 3.7, 0), (1.6, 0.9, 1.6)),
        shape("Vine", "Cylinder", "#5CB860", (0.6, 2.2, 0), (0.05, 0.8, 0.05)),
    ])


def fern(name="Fern"):
    parts = []
    for i in range(6):
        parts.append(obj("Frond%d" % i, rot=(0, i * 60, 0), children=[
            shape("Blade", "Box", "#48A84E" if i % 2 else "#6CCB5F", (0, 0.35, 0.45), (0.3, 0.05, 1.0), rot=(-35, 0, 0))]))
    return obj(name, children=parts)


def mushroom(name="Mushroom"):
    return obj(name, children=[
        shape("Stem", "Cylinder", "#FFF4DC", (0, 0.5, 0), (0.45, 0.5, 0.45)),
        shape("Cap", "Sphere", "#F2545B", (0, 1.05, 0), (1.5, 0.8, 1.5)),
        shape("Spot0", "Sphere", "#FFFFFF", (0.35, 1.3, -0.3), (0.3, 0.15, 0.3)),
        shape("Spot1", "Sphere", "#FFFFFF", (-0.4, 1.25, 0.1), (0.25, 0.13, 0.25)),
        shape("Spot2", "Sphere", "#FFFFFF", (0.05, 1.42, 0.35), (0.22, 0.12, 0.22)),
    ])


def cloud(name="Cloud"):
    return obj(name, children=[
        shape("Puff0", "Sphere", "#FFFFFF", (0, 0.6, 0), (2.0, 1.3, 1.5)),
        shape("Puff1", "Sphere", "#FFFFFF", (1.0, 0.45, 0.1), (1.4, 1.0, 1.2)),
        shape("Puff2", "Sphere", "#F2F4FF", (-1.0, 0.4, 0), (1.3, 0.9, 1.1)),
        shape("Puff3", "Sphere", "#FFFFFF", (0.3, 1.1, 0), (1.2, 0.9, 1.0)),
    ])


def balloon(name="Balloon"):
    return obj(name, children=[
        shape("Envelope", "Sphere", "#FF9AC0", (0, 3.2, 0), (2.0, 2.3, 2.0)),
        shape("Band", "Cylinder", "#FFE066", (0, 3.2, 0), (2.02, 0.2, 2.02)),
        shape("Basket", "Box", "#B08555", (0, 1.2, 0), (0.7, 0.5, 0.7)),
        shape("RopeL", "Cylinder", "#8C6A45", (-0.3, 1.8, 0), (0.03, 0.6, 0.03)),
        shape("RopeR", "Cylinder", "#8C6A45", (0.3, 1.8, 0), (0.03, 0.6, 0.03)),
    ])


def rainbow(name="Rainbow"):
    parts = []
    for band, c in enumerate(("#FF8A8A", "#FFC36B", "#FFF08A", "#9FE39A", "#8FC8FF", "#C3A8FF")):
        r = 4.0 - band * 0.35
        for i in range(9):
            a = math.radians(i * 22.5)
            parts.append(shape("Band%d_%d" % (band, i), "Box", c, (math.cos(a) * r, math.sin(a) * r, 0),
                               (0.36, 1.2, 0.3), rot=(0, 0, math.degrees(a))))
    return obj(name, children=parts)


def scenery():
    """Scenery by theme: (name, root object); every piece stands on y = 0 at its origin."""
    return {
        "Meadow": [tree_round(), tree_round("#73C74D", name="TreeRoundLight", h=1.2), bush(), flowers(), house(), rock()],
        "Beach": [palm(), umbrella(), rock("#D9CDB8", "BeachRock"), bush("#7FD48A", "BeachGrass")],
        "Candy": [lollipop(), lollipop("#8FC8FF", "LollipopBlue"), candy_cane(), cupcake(), gumdrop(),
                  gumdrop("#FFD84D", "GumdropYellow")],
        "Autumn": [tree_round("#F2933D", "#7A5242", "TreeAutumn"), tree_round("#E8604A", "#7A5242", "TreeAutumnRed", 1.15),
                   pumpkin(), hay(), bush("#E8B45A", "BushAutumn"), house("#FFF1DC", "#C9683A", "Barn")],
        "Snow": [pine("#4F9E8A", True, "PineSnow"), snowman(), igloo(), rock("#C7DAF2", "IceRock")],
        "Desert": [cactus(), mesa(), rock("#E0B48A", "DesertRock"), bush("#B8C46B", "DryBush")],
        "Night": [lamp(), house("#5C5890", "#3D3D70", "HouseNight", "#FFE98A"), pine("#2F6B5C", name="PineNight"),
                  bush("#3F7A5C", "BushNight")],
        "Sakura": [cherry(), lantern(), torii(), bush("#8CCB7A", "BushSakura")],
        "Jungle": [jungle_tree(), fern(), mushroom(), bush("#3FA66B", "BushJungle")],
        "Sky": [cloud(), balloon(), rainbow(), tree_round("#B3E6A0", name="TreeSky")],
    }


# Pickups and obstacles face -Z, towards the hero and the camera.

def coin():
    return obj("Coin", children=[baked("Art/Pickups/Coin.mesh", obj("Spin", children=[
        shape("Rim", "Cylinder", "#F5B21C", (0, 0, 0), (0.7, 0.06, 0.7), rot=(90, 0, 0)),
        shape("Face", "Cylinder", "#FFD84D", (0, 0, 0), (0.56, 0.075, 0.56), rot=(90, 0, 0)),
        mesh_shape("Star", "Art/Meshes/Star.mesh", "#FFF3B0", (0, 0, 0), (0.38, 0.38, 0.5)),
    ]))])


def prop(name, icon, glow):
    """A pickup hovering over a soft disc; its child "Spin" holds the icon and can turn."""
    return obj(name, children=[
        shape("Halo", "Cylinder", glow + "70", (0, 0.02, 0), (1.1, 0.01, 1.1), shading="Unlit"),
        baked("Art/Pickups/%s.mesh" % name, obj("Spin", (0, 0.95, 0), children=icon + [
            shape("Bubble", "Sphere", glow + "38", (0, 0, 0), (1.25, 1.25, 1.25), shading="Unlit")])),
    ])


def props():
    magnet = [
        shape("Bow", "Cylinder", "#F2545B", (0, -0.18, 0), (0.62, 0.14, 0.62), rot=(90, 0, 0)),
        shape("Hole", "Cylinder", "#FFFFFF00", (0, -0.18, 0), (0.01, 0.01, 0.01)),
        shape("ArmL", "Box", "#F2545B", (-0.22, 0.08, 0), (0.18, 0.5, 0.28)),
        shape("ArmR", "Box", "#F2545B", (0.22, 0.08, 0), (0.18, 0.5, 0.28)),
        shape("TipL", "Box", "#E8EEF5", (-0.22, 0.38, 0), (0.185, 0.14, 0.285)),
        shape("TipR", "Box", "#E8EEF5", (0.22, 0.38, 0), (0.185, 0.14, 0.285)),
        shape("Gap", "Box", "#D7263D", (0, -0.02, 0), (0.26, 0.3, 0.285)),
    ]
    # The magnet's inner gap is drawn as a darker block so the U reads from the front.
    magnet = [m for m in magnet if m["name"] != "Hole"]
    energy = [mesh_shape("Bolt", "Art/Meshes/Bolt.mesh", "#FFD23F", (0, 0, 0), (0.9, 0.9, 1.0)),
              mesh_shape("BoltBack", "Art/Meshes/Bolt.mesh", "#FF9233", (0.03, -0.03, 0.05), (0.9, 0.9, 0.8))]
    shield = [mesh_shape("Shield", "Art/Meshes/Shield.mesh", "#3CC2B0", (0, 0, 0), (0.85, 0.85, 1.0)),
              mesh_shape("ShieldFace", "Art/Meshes/Shield.mesh", "#E6FFF9", (0, 0.02, -0.05), (0.6, 0.6, 0.6)),
              mesh_shape("Star", "Art/Meshes/Star.mesh", "#FFD23F", (0, 0.04, -0.1), (0.36, 0.36, 0.5))]
    speed = [mesh_shape("Chevron0", "Art/Meshes/Chevron.mesh", "#5CCB6A", (0, 0.2, 0), (0.75, 0.55, 1.0)),
             mesh_shape("Chevron1", "Art/Meshes/Chevron.mesh", "#8FE39A", (0, -0.18, 0), (0.75, 0.55, 1.0))]
    snail = [
        shape("Body", "Capsule", "#FFD9A8", (0.05, -0.32, 0), (0.3, 0.42, 0.3), rot=(0, 0, 90)),
        shape("Shell", "Sphere", "#A07CF0", (-0.05, -0.02, 0.02), (0.62, 0.62, 0.5)),
        shape("Swirl", "Sphere", "#C9B5FF", (-0.05, -0.02, -0.2), (0.34, 0.34, 0.14)),
        shape("Swirl2", "Sphere", "#A07CF0", (-0.05, -0.02, -0.26), (0.15, 0.15, 0.06)),
        shape("HornL", "Cylinder", "#FFD9A8", (0.32, -0.02, -0.06), (0.04, 0.14, 0.04), rot=(0, 0, -15)),
        shape("HornR", "Cylinder", "#FFD9A8", (0.36, -0.02, 0.06), (0.04, 0.14, 0.04), rot=(0, 0, -25)),
        shape("EyeL", "Sphere", "#2E2A40", (0.35, 0.13, -0.06), (0.07, 0.07, 0.07)),
        shape("EyeR", "Sphere", "#2E2A40", (0.41, 0.12, 0.06), (0.07, 0.07, 0.07)),
    ]
    return {"Magnet": prop("PropMagnet", magnet, "#FF8A9A"), "Enegy": prop("PropEnegy", energy, "#FFE066"),
            "Invicible": prop("PropInvicible", shield, "#6FE0CF"), "AddSpeed": prop("PropAddSpeed", speed, "#7FE08A"),
            "SlowDown": prop("PropSlowDown", snail, "#C3A8FF")}


def enemy(name, body, belly):
    """A grumpy little road bully, about 1.2 tall, facing -Z; the hero punches him away."""
    return obj(name, comps=[{"type": "Animator", "fields": {"controller": "Art/Enemies/Enemy.controller.json"}}],
               children=[shadow(size=0.8), obj("Body", (0, 0.5, 0), children=[
                   shape("Belly", "Sphere", body, (0, 0.05, 0), (0.75, 0.7, 0.65)),
                   shape("Tummy", "Sphere", belly, (0, 0.0, -0.2), (0.5, 0.45, 0.3)),
                   obj("Head", (0, 0.45, 0), children=[
                       shape("Skull", "Sphere", body, (0, 0.15, 0), (0.6, 0.55, 0.55)),
                       shape("HornL", "None", "#FFF4DC", (-0.18, 0.4, 0), (0.1, 0.2, 0.1), rot=(0, 0, 20),
                             asset="Art/Meshes/Cone.mesh"),
                       shape("HornR", "None", "#FFF4DC", (0.18, 0.4, 0), (0.1, 0.2, 0.1), rot=(0, 0, -20),
                             asset="Art/Meshes/Cone.mesh"),
                       shape("EyeL", "Sphere", "#FFFFFF", (-0.11, 0.2, -0.23), (0.15, 0.15, 0.08)),
                       shape("EyeR", "Sphere", "#FFFFFF", (0.11, 0.2, -0.23), (0.15, 0.15, 0.08)),
                       shape("PupilL", "Sphere", "#2E2A40", (-0.1, 0.19, -0.27), (0.07, 0.07, 0.04)),
                       shape("PupilR", "Sphere", "#2E2A40", (0.1, 0.19, -0.27), (0.07, 0.07, 0.04)),
                       shape("BrowL", "Box", "#2E2A40", (-0.11, 0.3, -0.25), (0.14, 0.035, 0.03), rot=(0, 0, -20)),
                       shape("BrowR", "Box", "#2E2A40", (0.11, 0.3, -0.25), (0.14, 0.035, 0.03), rot=(0, 0, 20)),
                       shape("Mouth", "Box", "#6B3A3A", (0, 0.05, -0.26), (0.16, 0.04, 0.03)),
                   ]),
                   obj("ArmL", (-0.36, 0.12, 0), (0, 0, -30), children=[
                       shape("Arm", "Capsule", body, (0, -0.15, 0), (0.16, 0.16, 0.16)),
                       shape("Fist", "Sphere", shade(body, 0.85), (0, -0.32, 0), (0.2, 0.2, 0.2))]),
                   obj("ArmR", (0.36, 0.12, 0), (0, 0, 30), children=[
                       shape("Arm", "Capsule", body, (0, -0.15, 0), (0.16, 0.16, 0.16)),
                       shape("Fist", "Sphere", shade(body, 0.85), (0, -0.32, 0), (0.2, 0.2, 0.2))]),
               ]),
               shape("FootL", "Sphere", shade(body, 0.7), (-0.16, 0.08, -0.04), (0.24, 0.16, 0.3)),
               shape("FootR", "Sphere", shade(body, 0.7), (0.16, 0.08, -0.04), (0.24, 0.16, 0.3))])


def enemy_controller():
    return {"about": "Road enemy idle: a grumpy bounce with the fists up (made by scripts/make-art.py).",
            "triggers": [],
            "clips": {"Bounce": {"length": 0.8, "tracks": [
                {"path": "Body", "position": [[0, 0, 0.5, 0], [0.4, 0, 0.58, 0], [0.8, 0, 0.5, 0]]},
                {"path": "Body", "scale": [[0, 1.05, 0.95, 1.05], [0.4, 0.97, 1.04, 0.97], [0.8, 1.05, 0.95, 1.05]]},
                {"path": "ArmL", "rotation": [[0, -60, 0, -30], [0.4, -80, 0, -20], [0.8, -60, 0, -30]]},
                {"path": "ArmR", "rotation": [[0, -80, 0, 20], [0.4, -60, 0, 30], [0.8, -80, 0, 20]]},
                {"path": "Head", "rotation": [[0, 0, 0, -5], [0.4, 0, 0, 5], [0.8, 0, 0, -5]]}]}},
            "layers": [{"name": "Base", "defaultState": "Bounce",
                        "states": [{"name": "Bounce", "clip": "Bounce", "loop": True}], "transitions": []}]}


def end_figure():
    """The big end boss, about 3.6 tall, facing -Z: the last punch sends him flying down the pads."""
    body, belly = "#9B7BE8", "#E6DEFF"
    return obj("EndFigure", comps=[{"type": "Animator", "fields": {"controller": "Art/End/EndFigure.controller.json"}}],
               children=[shadow(size=2.4), obj("Body", (0, 1.5, 0), children=[
                   shape("Belly", "Sphere", body, (0, 0.1, 0), (2.2, 2.2, 1.8)),
                   shape("Tummy", "Sphere", belly, (0, 0, -0.55), (1.5, 1.5, 0.8)),
                   shape("Belt", "Cylinder", "#FFD23F", (0, -0.55, 0), (2.05, 0.12, 1.7)),
                   obj("Head", (0, 1.3, 0), children=[
                       shape("Skull", "Sphere", body, (0, 0.4, 0), (1.4, 1.3, 1.3)),
                       shape("EyeL", "Sphere", "#FFFFFF", (-0.25, 0.5, -0.55), (0.32, 0.32, 0.18)),
                       shape("EyeR", "Sphere", "#FFFFFF", (0.25, 0.5, -0.55), (0.32, 0.32, 0.18)),
                       shape("PupilL", "Sphere", "#2E2A40", (-0.23, 0.48, -0.63), (0.15, 0.15, 0.08)),
                       shape("PupilR", "Sphere", "#2E2A40", (0.23, 0.48, -0.63), (0.15, 0.15, 0.08)),
                       shape("BrowL", "Box", "#2E2A40", (-0.25, 0.75, -0.58), (0.34, 0.08, 0.06), rot=(0, 0, -18)),
                       shape("BrowR", "Box", "#2E2A40", (0.25, 0.75, -0.58), (0.34, 0.08, 0.06), rot=(0, 0, 18)),
                       shape("Grin", "Box", "#6B3A3A", (0, 0.1, -0.6), (0.5, 0.1, 0.06)),
                       shape("ToothL", "Box", "#FFFFFF", (-0.14, 0.16, -0.62), (0.1, 0.1, 0.05)),
                       shape("ToothR", "Box", "#FFFFFF", (0.14, 0.16, -0.62), (0.1, 0.1, 0.05)),
                       shape("Crown", "Cylinder", "#FFD23F", (0, 1.05, 0), (0.7, 0.12, 0.7)),
                       shape("HornL", "None", "#FFF4DC", (-0.5, 0.9, 0), (0.25, 0.45, 0.25), rot=(0, 0, 25),
                             asset="Art/Meshes/Cone.mesh"),
                       shape("HornR", "None", "#FFF4DC", (0.5, 0.9, 0), (0.25, 0.45, 0.25), rot=(0, 0, -25),
                             asset="Art/Meshes/Cone.mesh"),
                   ]),
                   obj("ArmL", (-1.05, 0.5, 0), (0, 0, -35), children=[
                       shape("Arm", "Capsule", body, (0, -0.45, 0), (0.5, 0.5, 0.5)),
                       shape("Fist", "Sphere", shade(body, 0.85), (0, -0.95, 0), (0.62, 0.62, 0.62))]),
                   obj("ArmR", (1.05, 0.5, 0), (0, 0, 35), children=[
                       shape("Arm", "Capsule", body, (0, -0.45, 0), (0.5, 0.5, 0.5)),
                       shape("Fist", "Sphere", shade(body, 0.85), (0, -0.95, 0), (0.62, 0.62, 0.62))]),
               ]),
               shape("LegL", "Capsule", shade(body, 0.8), (-0.5, 0.35, 0), (0.6, 0.4, 0.6)),
               shape("LegR", "Capsule", shade(body, 0.8), (0.5, 0.35, 0), (0.6, 0.4, 0.6)),
               shape("FootL", "Sphere", shade(body, 0.65), (-0.5, 0.12, -0.15), (0.7, 0.3, 0.9)),
               shape("FootR", "Sphere", shade(body, 0.65), (0.5, 0.12, -0.15), (0.7, 0.3, 0.9))])


def end_figure_controller():
    return {"about": "End boss idle: a slow, proud sway (made by scripts/make-art.py).",
            "triggers": [],
            "clips": {"Taunt": {"length": 1.6, "tracks": [
                {"path": "Body", "position": [[0, 0, 1.5, 0], [0.8, 0, 1.6, 0], [1.6, 0, 1.5, 0]]},
                {"path": "Body", "rotation": [[0, 0, 0, -3], [0.8, 0, 0, 3], [1.6, 0, 0, -3]]},
                {"path": "ArmL", "rotation": [[0, -30, 0, -35], [0.8, -60, 0, -25], [1.6, -30, 0, -35]]},
                {"path": "ArmR", "rotation": [[0, -60, 0, 25], [0.8, -30, 0, 35], [1.6, -60, 0, 25]]}]}},
            "layers": [{"name": "Base", "defaultState": "Taunt",
                        "states": [{"name": "Taunt", "clip": "Taunt", "loop": True}], "transitions": []}]}


def crate():
    w, d = "#E8B878", "#B8864E"
    parts = [shape("Box", "Box", w, (0, 0.45, 0), (0.9, 0.9, 0.9))]
    for i, (x, z) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        parts.append(shape("Post%d" % i, "Box", d, (x * 0.42, 0.45, z * 0.42), (0.1, 0.92, 0.1)))
    parts += [shape("BandTop", "Box", d, (0, 0.86, 0), (0.94, 0.1, 0.94)),
              shape("BandBottom", "Box", d, (0, 0.04, 0), (0.94, 0.1, 0.94)),
              shape("Brace", "Box", d, (0, 0.45, -0.46), (0.1, 1.1, 0.04), rot=(0, 0, 45))]
    return obj("Crate", children=parts)


def barrel(colour="#6FA8F5", name="Barrel"):
    return obj(name, children=[
        shape("Drum", "Cylinder", colour, (0, 0.5, 0), (0.7, 0.5, 0.7)),
        shape("RingTop", "Cylinder", shade(colour, 0.75), (0, 0.85, 0), (0.72, 0.05, 0.72)),
        shape("RingBottom", "Cylinder", shade(colour, 0.75), (0, 0.15, 0), (0.72, 0.05, 0.72)),
        shape("Lid", "Cylinder", shade(colour, 1.2), (0, 1.0, 0), (0.6, 0.01, 0.6)),
    ])


def brick(colour, name):
    """1 x 0.5 x 0.5, origin at the bottom centre."""
    return obj(name, children=[shape("Block", "Box", colour, (0, 0.25, 0), (1.0, 0.5, 0.5))])


def traffic_cone():
    return obj("TrafficCone", children=[
        shape("Foot", "Box", "#FF7A45", (0, 0.04, 0), (0.6, 0.08, 0.6)),
        mesh_shape("Body", "Art/Meshes/Cone.mesh", "#FF8A4C", (0, 0.08, 0), (0.5, 0.8, 0.5)),
        shape("Band", "Cylinder", "#FFFFFF", (0, 0.42, 0), (0.3, 0.06, 0.3)),
    ])


SEGMENTS = {  # seven-segment digits: a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc", "7": "abc",
    "8": "abcdefg", "9": "abcdfg"}


def digit_parts(ch, x0, colour, size=1.0, prefix="D"):
    """Segments of one digit lying flat on a pad, read from the -Z side (the hero's view)."""
    w, h, t = 0.5 * size, 0.9 * size, 0.12 * size
    seg = {"a": (0, h / 2, w, t), "d": (0, -h / 2, w, t), "g": (0, 0, w, t),
           "f": (-w / 2, h / 4, t, h / 2), "b": (w / 2, h / 4, t, h / 2),
           "e": (-w / 2, -h / 4, t, h / 2), "c": (w / 2, -h / 4, t, h / 2)}
    out = []
    for s in SEGMENTS[ch]:
        x, z, sx, sz = seg[s]
        out.append(shape("%s%s" % (prefix, s), "Box", colour, (x0 + x, 0.02, z), (sx + t * 0.5, 0.02, sz + t * 0.5)))
    return out


PAD_COLOURS = ["#FF8A8A", "#FFB36B", "#FFE066", "#B8F27A", "#7FE0A8", "#6FD6E8", "#8FB8FF", "#A99BFF", "#D49BFF",
               "#FF9AD5"]


def end_pad(n):
    """End point n (1..10): a 5 x 3 step, z 0..3, top at y = 0, with "xN" on it."""
    c = PAD_COLOURS[n - 1]
    text = "x%d" % n
    parts = [shape("Step", "Box", c, (0, -0.15, 1.5), (5.0, 0.3, 3.0)),
             shape("Lip", "Box", shade(c, 0.82), (0, -0.15, 0.02), (5.02, 0.32, 0.06))]
    label = []
    width = 0.55 + 0.75 * (len(text) - 1)
    x = -width / 2 + 0.25
    # The "x": two crossed bars.
    label.append(shape("Cross0", "Box", "#FFFFFF", (x, 0.02, 0), (0.5, 0.02, 0.12), rot=(0, 45, 0)))
    label.append(shape("Cross1", "Box", "#FFFFFF", (x, 0.02, 0), (0.5, 0.02, 0.12), rot=(0, -45, 0)))
    for i, ch in enumerate(text[1:]):
        label += digit_parts(ch, x + 0.7 + i * 0.7, "#FFFFFF", prefix="D%d" % i)
    # Lying flat: +X is the reader's right and +Z the top of the figures, as seen from the -Z side.
    parts.append(obj("Label", (0, 0, 1.5), None, (1.8, 1, 1.8), children=label))
    return baked("Art/End/EndPad%d.mesh" % n, obj("EndPad%d" % n, children=parts))


def finish_arch():
    """Finish gate 7 wide and 4.6 tall over the road; origin on the road at its centre."""
    parts = [shape("PillarL", "Box", "#FF8A9A", (-3.2, 1.9, 0), (0.5, 3.8, 0.5)),
             shape("PillarR", "Box", "#FF8A9A", (3.2, 1.9, 0), (0.5, 3.8, 0.5)),
             shape("Beam", "Box", "#FFFFFF", (0, 4.1, 0), (7.0, 0.9, 0.4))]
    for i in range(14):
        for j in range(2):
            if (i + j) % 2 == 0:
                parts.append(shape("Check%d_%d" % (i, j), "Box", "#3D3D70", (-3.25 + i * 0.5, 3.88 + j * 0.44, -0.21),
                                   (0.5, 0.44, 0.02)))
    for sx, c in ((-1, "#FFE066"), (1, "#8FD7FF")):
        parts.append(shape("Balloon" + ("L" if sx < 0 else "R"), "Sphere", c, (sx * 3.2, 5.2, 0), (0.8, 0.95, 0.8)))
        parts.append(shape("Knot" + ("L" if sx < 0 else "R"), "Sphere", shade(c, 0.85), (sx * 3.2, 4.7, 0), (0.15, 0.15, 0.15)))
    return baked("Art/End/FinishArch.mesh", obj("FinishArch", children=parts))


# ---------------------------------------------------------------- bounds for the README

def _mat(pos, rot, scale):
    """4x4 row-major matrix T * Ry * Rx * Rz * S (Euler applied Z, then X, then Y)."""
    rx, ry, rz = (math.radians(a) for a in rot)
    cx, sx, cy, sy, cz, sz = math.cos(rx), math.sin(rx), math.cos(ry), math.sin(ry), math.cos(rz), math.sin(rz)
    Rz = [[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]]
    Rx = [[1, 0, 0], [0, cx, -sx], [0, sx, cx]]
    Ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    r = mul(Ry, mul(Rx, Rz))
    return [[r[i][0] * scale[0], r[i][1] * scale[1], r[i][2] * scale[2], pos[i]] for i in range(3)] + [[0, 0, 0, 1]]


def _mul4(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


UNIT = {"Box": ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)), "Sphere": ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)),
        "Cylinder": ((-0.5, -1, -0.5), (0.5, 1, 0.5)), "Capsule": ((-0.5, -1, -0.5), (0.5, 1, 0.5)),
        "Plane": ((-5, 0, -5), (5, 0, 5))}


def bounds(root):
    lo, hi = [1e9] * 3, [-1e9] * 3

    def walk(o, parent):
        t = o.get("transform", {})
        m = _mul4(parent, _mat(t.get("position", [0, 0, 0]), t.get("rotation", [0, 0, 0]), t.get("scale", [1, 1, 1])))
        for c in o.get("components", []):
            if c["type"] != "MeshRenderer":
                continue
            f = c["fields"]
            if f.get("meshAsset"):
                pts = (MESHES.get(f["meshAsset"]) or BAKED[f["meshAsset"]])["positions"]
                box = (tuple(min(p[i] for p in pts) for i in range(3)), tuple(max(p[i] for p in pts) for i in range(3)))
            else:
                box = UNIT[f["mesh"]]
            for corner in range(8):
                v = [box[(corner >> i) & 1][i] for i in range(3)]
                for i in range(3):
                    x = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2] + m[i][3]
                    lo[i], hi[i] = min(lo[i], x), max(hi[i], x)
        for ch in o.get("children", []):
            walk(ch, m)
    walk(root, [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
    return lo, hi


def bounds_text(root):
    lo, hi = bounds(root)
    size = "%.1f x %.1f x %.1f" % tuple(hi[i] - lo[i] for i in range(3))
    span = "x %.1f..%.1f, y %.1f..%.1f, z %.1f..%.1f" % (lo[0], hi[0], lo[1], hi[1], lo[2], hi[2])
    return size, span


ENEMIES = (("Enemy", "#F2707A", "#FFD6DA"), ("EnemyBlue", "#6FA8F5", "#D6E8FF"), ("EnemyGreen", "#6CCB5F", "#DDF5D3"))
WALL_BRICKS = (("WallBrickA", "#FFB3C7"), ("WallBrickB", "#B8D8FF"), ("WallBrickC", "#FFE9A8"), ("WallBrickD", "#C9F0D8"))
OBSTACLE_BRICKS = (("BrickPink", "#FF9AB8"), ("BrickBlue", "#8FC8FF"), ("BrickYellow", "#FFE07A"),
                   ("BrickMint", "#9FE8C8"))


def scenery_baked(theme, piece):
    return baked("Art/Scenery/%s/%s.mesh" % (theme, piece["name"]), piece)


def obstacles():
    out = [("Crate", baked("Art/Obstacles/Crate.mesh", crate())),
           ("Barrel", baked("Art/Obstacles/Barrel.mesh", barrel())),
           ("BarrelRed", baked("Art/Obstacles/BarrelRed.mesh", barrel("#F2707A", "BarrelRed"))),
           ("TrafficCone", baked("Art/Obstacles/TrafficCone.mesh", traffic_cone()))]
    return out + [(name, brick(c, name)) for name, c in OBSTACLE_BRICKS]


def make_level_art(w):
    for address, mesh in MESHES.items():
        w.json(address, mesh, compact=True)
    for theme in THEME_ORDER:
        w.prefab("Art/Road/%s/Road.prefab" % theme, road_tile(theme))
        w.prefab("Art/Road/%s/Kerb.prefab" % theme, kerb_baked(theme))
        w.prefab("Art/Looks/%s.prefab" % theme, look_prefab(theme))
    for theme, pieces in scenery().items():
        for p in pieces:
            w.prefab("Art/Scenery/%s/%s.prefab" % (theme, p["name"]), scenery_baked(theme, p))
    w.prefab("Art/Pickups/Coin.prefab", coin())
    for kind, root in props().items():
        w.prefab("Art/Pickups/Prop%s.prefab" % kind, root)
    w.json("Art/Enemies/Enemy.controller.json", enemy_controller())
    for name, body, belly in ENEMIES:
        w.prefab("Art/Enemies/%s.prefab" % name, enemy(name, body, belly))
    for name, root in obstacles():
        w.prefab("Art/Obstacles/%s.prefab" % name, root)
    for name, c in WALL_BRICKS:
        w.prefab("Art/Wall/%s.prefab" % name, brick(c, name))
    w.json("Art/End/EndFigure.controller.json", end_figure_controller())
    w.prefab("Art/End/EndFigure.prefab", end_figure())
    for n in range(1, 11):
        w.prefab("Art/End/EndPad%d.prefab" % n, end_pad(n))
    w.prefab("Art/End/FinishArch.prefab", finish_arch())
    for address, mesh in sorted(BAKED.items()):
        w.json(address, mesh, compact=True)
    write_art_readme(w)


ART_README_HEAD = """# Level art

Pure visuals for the levels: no colliders, no game components (the enemies and the end figure carry an
`Animator` with an idle loop of their own). Made by `scripts/make-art.py`, which also writes this file;
change the script and run it again (CI checks that the files match the script).

Conventions: 1 unit = 1 metre; +Y up; +Z is the road's forward direction (the hero looks along +Z and the
road slides toward -Z). Pieces stand on y = 0 at their origin unless said otherwise. Pickups, enemies and
the end figure show their face toward -Z, to the hero and the camera. The size column is the piece's
bounding box (width x height x length) and where it lies around the origin, as the script measures it.

- Road tile (`Art/Road/<Theme>/Road.prefab`): the slab is 5 wide (x -2.5..2.5) and 10 long (z 0..10) with
  its top at y = 0, origin at the start edge's centre; tiles chain every 10 m along +Z. Each tile carries its
  kerbs (0.4 wide at x = +-2.7, top at y = 0.35) and ground strips out to x = +-19.9 (top at y = -0.05).
  The steerable width between the kerbs is about x -2.4..2.4 (the sample's hero limits are +-1.7).
- `Art/Road/<Theme>/Kerb.prefab`: one 10 m kerb on its own (origin at its start, centred across).
  Tiles and kerbs are single meshes with vertex colours (`Road.mesh`, `Kerb.mesh` beside them): one renderer each.
  Static pieces (scenery, obstacles, pads, arch, the coin's and props' icons) are baked the same way: each
  `.prefab` has a `.mesh` of the same name beside it; see-through glows stay separate children.
- `Art/Looks/<Theme>.prefab`: the theme's sky, fog, ambient light and sun (RenderSettings + Light); nest one
  per level scene. Cameras should clear to `Skybox`.
- Coin: origin at the coin's centre (place it about 0.8 above the road); the child `Spin` holds the coin
  facing -Z and may be turned about Y.
- Props: origin on the road; the child `Spin` (centre 0.95 up) holds the icon in a soft bubble and may turn;
  `Halo` is a flat disc on the road.
- Obstacle pieces and wall bricks: origin at the bottom centre. Bricks are 1 x 0.5 x 0.5 (stack them in rows
  0.5 apart; 4-8 pieces make one obstacle). Crates are 0.9 cubes, barrels 0.7 across and 1 tall.
- End pads (`Art/End/EndPad1..10.prefab`): steps 5 wide and 3 long (z 0..3), top at y = 0, the multiplier
  "xN" written on top so it reads from the hero's side; chain them every 3 m along +Z.
- Finish arch: origin on the road at its centre; 7 wide, pillars at x = +-3.2, so the road passes under it.

## Themes

One per level, in this order (Level1 = Meadow ... Level10 = Sky), as a suggestion:
"""


def write_art_readme(w):
    lines = [ART_README_HEAD]
    lines.append("| theme | road | kerb | ground | sky top / horizon | scenery (`Art/Scenery/<Theme>/<Name>.prefab`) |")
    lines.append("|---|---|---|---|---|---|")
    sc = scenery()
    for theme in THEME_ORDER:
        t = THEMES[theme]
        lines.append("| %s | %s | %s / %s | %s | %s / %s | %s |" % (
            theme, t["road"], t["kerb"][0], t["kerb"][1], t["ground"], t["sky"], t["horizon"],
            ", ".join(p["name"] for p in sc[theme])))
    lines.append("")
    lines.append("## Pieces")
    lines.append("")
    lines.append("| address | size (w x h x l) | extent around the origin | facing / notes |")
    lines.append("|---|---|---|---|")

    def row(address, root, note):
        size, span = bounds_text(root)
        lines.append("| `%s` | %s | %s | %s |" % (address, size, span, note))

    row("Art/Road/Meadow/Road.prefab", road_tile("Meadow"), "road tile (every theme the same size)")
    row("Art/Road/Meadow/Kerb.prefab", kerb_baked("Meadow"), "kerb, 10 m")
    for theme in THEME_ORDER:
        for p in sc[theme]:
            row("Art/Scenery/%s/%s.prefab" % (theme, p["name"]), scenery_baked(theme, p), "scenery; any turn about Y")
    row("Art/Pickups/Coin.prefab", coin(), "gold coin; child `Spin` turns")
    notes = {"Magnet": "red horseshoe magnet", "Enegy": "yellow lightning bolt", "Invicible": "teal shield with a star",
             "AddSpeed": "green double chevron (faster)", "SlowDown": "purple snail (slower)"}
    for kind, root in props().items():
        row("Art/Pickups/Prop%s.prefab" % kind, root, notes[kind] + "; child `Spin` turns")
    for name, body, belly in ENEMIES:
        row("Art/Enemies/%s.prefab" % name, enemy(name, body, belly),
            "road enemy, faces -Z; Animator `Art/Enemies/Enemy.controller.json` (bounce)")
    for name, root in obstacles():
        row("Art/Obstacles/%s.prefab" % name, root, "obstacle piece")
    for name, c in WALL_BRICKS:
        row("Art/Wall/%s.prefab" % name, brick(c, name), "breakable wall brick")
    row("Art/End/EndFigure.prefab", end_figure(), "end boss, faces -Z; Animator `Art/End/EndFigure.controller.json`")
    row("Art/End/EndPad1.prefab", end_pad(1), "end point x1 (x2 ... x10 the same size, colours red to pink)")
    row("Art/End/FinishArch.prefab", finish_arch(), "finish gate over the road")
    lines.append("")
    lines.append("Meshes used by the pieces: " + ", ".join("`%s`" % a for a in MESHES) + ".")
    lines.append("")
    lines.append("Showcase scenes for developers: `Art/Showcase.scene` (every kind of piece on a Meadow road, as the "
                 "game camera sees it), `Art/Showcase<Theme>.scene` (each theme's road and scenery), "
                 "`Art/ShowcaseHeroes.scene` and `Art/ShowcaseHeroesBack.scene` (the ten heroes in their five "
                 "animations, using the preview controllers in `Art/Showcase/`), `Art/ShowcaseEffects.scene`.")
    path = os.path.join(w.root, "Art", "README.md")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def look_objects(sky="#5FA8F0", horizon="#BFE3FA", ambient="#8F94A8", fog=(18, 70), sun=0.62,
                 camera=((0, 5, -6.2), (22, 0, 0)), fov=60):
    """Sky, fog, sun and a camera, as the sample scene sets them."""
    return [
        obj("Look", comps=[{"type": "RenderSettings", "fields": {
            "ambientColor": ambient, "fog": True, "fogColor": horizon, "fogStart": fog[0], "fogEnd": fog[1],
            "skyTopColor": sky, "skyHorizonColor": horizon}}]),
        obj("Sun", rot=(50, -35, 0), comps=[{"type": "Light", "fields": {"color": "#FFF5E0", "intensity": sun}}]),
        obj("Main Camera", camera[0], camera[1], comps=[{"type": "Camera", "fields": {
            "clearFlags": "Skybox", "backgroundColor": horizon, "fieldOfView": fov, "farClipPlane": 150}}]),
    ]


def preview_controller(state):
    """The hero controller starting in one state, so a scene can show that clip without game code."""
    c = controller()
    if state == "Punch":
        c["layers"][0]["defaultState"] = "Run"
        c["layers"][1]["weight"] = 1
        c["layers"][1]["defaultState"] = "Punch"
        c["layers"][1]["states"][1]["loop"] = True
        c["layers"][1]["transitions"] = []
    else:
        c["layers"][0]["defaultState"] = state
        if state == "Death":
            c["layers"][0]["states"][3]["loop"] = True
    c["about"] = "Preview for the showcase scenes: the hero animator starting in " + state + "."
    return c


def make_showcase(w):
    states = ["Idle", "Run", "Dash", "Punch", "Death"]
    for st in states:
        w.json("Art/Showcase/Preview%s.controller.json" % st, preview_controller(st))
    for scene, camera in (("Art/ShowcaseHeroes.scene", ((0, 1.6, 5.4), (8, 180, 0))),
                          ("Art/ShowcaseHeroesBack.scene", ((0, 3.2, -6.5), (16, 0, 0)))):
        make_hero_row(w, scene, camera, states)
    make_effects_showcase(w)
    make_level_showcase(w)


def make_effects_showcase(w):
    objects = look_objects(camera=((0, 3.6, -10), (14, 0, 0)), fov=45)
    objects.append(shape("Ground", "Plane", "#8FD173", (0, 0, 0), (3, 1, 3)))
    for i, name in enumerate(effects()):
        x = (i - 2.5) * 2.2
        objects.append({"prefab": "Heroes/Models/HeroModel%d.prefab" % (1000 + i), "name": "Hero" + name,
                        "transform": {"position": [num(x), 0, 0], "rotation": [0, 180, 0]}})
        objects.append({"prefab": "Effects/%s.prefab" % name, "name": name, "transform": {"position": [num(x), 0, 0]}})
    w.json("Art/ShowcaseEffects.scene", {"objects": objects})


def inst(prefab, name, pos, rot=None, scale=None):
    o = {"prefab": prefab, "name": name, "transform": {"position": vec(pos)}}
    if rot:
        o["transform"]["rotation"] = vec(rot)
    if scale:
        o["transform"]["scale"] = vec(scale)
    return o


def theme_scene(theme, pieces=True):
    """A straight stretch of one theme as the game camera sees it, for judging the look."""
    t = THEMES[theme]
    objects = look_objects(sky=t["sky"], horizon=t["horizon"], ambient=t["ambient"], sun=t["sun"])
    for i in range(8):
        objects.append(inst("Art/Road/%s/Road.prefab" % theme, "Road%d" % i, (0, 0, -10 + i * 10)))
    pieces_here = scenery()[theme]
    names = [p["name"] for p in pieces_here]
    # Keep every piece clear of the kerbs: its own half-width plus a margin.
    half = [max(-bounds(p)[0][0], bounds(p)[1][0], -bounds(p)[0][2], bounds(p)[1][2]) for p in pieces_here]
    k = 0
    for i in range(14):
        for sx in (-1, 1):
            z = -4 + i * 5 + (1.7 if sx > 0 else 0)
            j = (k + i) % len(names)
            x = sx * (3.6 + half[j] + (k * 1.7) % 3.4)
            objects.append(inst("Art/Scenery/%s/%s.prefab" % (theme, names[j]), "Scenery%d" % k,
                                (x, 0, z), (0, (k * 47) % 360, 0)))
            k += 1
    objects.append(inst("Heroes/Models/HeroModel1000.prefab", "Hero", (0, 0, 0)))
    objects[-1]["overrides"] = [{"path": "", "components": [{"type": "Animator", "fields": {
        "controller": "Art/Showcase/PreviewRun.controller.json"}}]}]
    if not pieces:
        return objects
    for i in range(5):
        objects.append(inst("Art/Pickups/Coin.prefab", "Coin%d" % i, (-1.2, 0.8, 3 + i * 1.5)))
    for i, kind in enumerate(("Magnet", "Enegy", "Invicible", "AddSpeed", "SlowDown")):
        objects.append(inst("Art/Pickups/Prop%s.prefab" % kind, "Prop" + kind, (-1.6 + (i % 3) * 1.6, 0, 12 + (i // 3) * 3)))
    objects.append(inst("Art/Enemies/Enemy.prefab", "Enemy", (1.3, 0, 5)))
    objects.append(inst("Art/Enemies/EnemyBlue.prefab", "EnemyBlue", (-1.3, 0, 20)))
    for i, (x, y, z, p) in enumerate(((0.5, 0, 22, "Crate"), (1.4, 0, 22, "Crate"), (0.95, 0.9, 22, "Crate"),
                                      (2.0, 0, 22.8, "Barrel"), (0.1, 0, 23, "TrafficCone"), (1.5, 0, 23.2, "BarrelRed"))):
        objects.append(inst("Art/Obstacles/%s.prefab" % p, "Obstacle%d" % i, (x, y, z)))
    for row in range(4):
        for col in range(5):
            objects.append(inst("Art/Wall/WallBrick%s.prefab" % "ABCD"[(row + col) % 4], "Wall%d_%d" % (row, col),
                                ((col - 2) * 1.0 + (0.5 if row % 2 else 0) * 0 , row * 0.5, 30)))
    for n in range(1, 11):
        objects.append(inst("Art/End/EndPad%d.prefab" % n, "Pad%d" % n, (0, 0.01 * n, 38 + (n - 1) * 3)))
    objects.append(inst("Art/End/FinishArch.prefab", "Finish", (0, 0, 36)))
    objects.append(inst("Art/End/EndFigure.prefab", "EndFigure", (0, 0, 42)))
    return objects


def make_level_showcase(w):
    w.json("Art/Showcase.scene", {"objects": theme_scene("Meadow")})
    for theme in THEME_ORDER:
        w.json("Art/Showcase%s.scene" % theme, {"objects": theme_scene(theme, pieces=False)})


def make_hero_row(w, scene, camera, states):
    objects = look_objects(camera=camera, fov=45)
    objects.append(shape("Ground", "Plane", "#8FD173", (0, 0, 0), (3, 1, 3)))
    for i in range(10):
        row, col = divmod(i, 5)
        st = states[i % 5]
        objects.append({"prefab": "Heroes/Models/HeroModel%d.prefab" % (1000 + i), "name": "Hero%d" % (1000 + i),
                        "transform": {"position": vec(((col - 2) * 1.45, 0, -row * 3.2))},
                        "overrides": [{"path": "", "components": [{"type": "Animator", "fields": {
                            "controller": "Art/Showcase/Preview%s.controller.json" % st}}]}]})
    w.json(scene, {"objects": objects})


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets")
    # Made in a scratch folder, put in place at the end; hand-made files are left alone (owned.py).
    with owned.Output(assets, "make-art") as stage:
        w = Writer(stage)
        make_heroes(w, os.path.join(root, "assets", "Tables"))
        make_effects(w)
        make_level_art(w)
        make_showcase(w)


if __name__ == "__main__":
    main()
