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
from art_looks import HEROES, shade  # noqa: E402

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
                  shape("Cape", "Box", accent, (0, 0.08, -0.2), (0.5 * b, 0.76, 0.03), rot=(12, 0, 0)),
                  shape("CapeLining", "Box", "#C93A3A", (0, 0.08, -0.18), (0.46 * b, 0.72, 0.02), rot=(12, 0, 0)),
                  shape("Bolt", "Box", accent, (0, 0.28, 0.145), (0.06, 0.18, 0.02), rot=(0, 0, 25))]
    elif acc == "hood":
        head += [shape("Hood", "Sphere", hair, (0, 0.23, -0.07), (0.5, 0.5, 0.5)),
                 shape("HoodTip", "Capsule", hair, (0, 0.36, -0.28), (0.1, 0.14, 0.1), rot=(-60, 0, 0)),
                 shape("Mask", "Box", "#FFFFFF", (0, 0.225, 0.175), (0.3, 0.09, 0.05))]
        spine += [shape("Cloak", "Box", shade(hair, 1.2), (0, 0.05, -0.18), (0.52 * b, 0.8, 0.03), rot=(10, 0, 0))]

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
        rot("ArmL", (0, (65, 0, -28)), (2 * dq, (75, 0, -24)), (dash_len, (65, 0, -28))),
        rot("ArmR", (0, (75, 0, 24)), (2 * dq, (65, 0, 28)), (dash_len, (75, 0, 24))),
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
    if len(rows) != len(HEROES):
        sys.exit("make-art: HeroInfo.json has %d rows, art_looks.py %d looks" % (len(rows), len(HEROES)))
    c = controller()
    tracked = {t["path"] for clip in c["clips"].values() for t in clip["tracks"]}
    for i, look in enumerate(HEROES):
        key = 1000 + rows[i]["id"]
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
                                              endSizeFactor=1.05, startColor="#6EC8FF60", endColor="#A8E4FF60",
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
        obj("Flames", (0, 0.05, 0), (-90, 0, 0), comps=[ps(loop=True, duration=1, startLifetime=0.6, startSpeed=2.0,
                                                           startSpeedVariation=0.3, startSize=0.5,
                                                           startSizeVariation=0.3, endSizeFactor=0.15,
                                                           startColor="#FFC247D0", endColor="#FF5E8A00",
                                                           rateOverTime=45, shape="Cone", shapeRadius=0.55,
                                                           shapeAngle=8, maxParticles=80)]),
        obj("Glow", (0, 0.95, 0), comps=[ps(loop=True, duration=1, startLifetime=0.5, startSpeed=0, startSize=2.6,
                                            endSizeFactor=1.15, startColor="#FFE08A38", endColor="#FF9AC000", blendMode="Additive",
                                            rateOverTime=6, shape="Sphere", shapeRadius=0.01, maxParticles=8)]),
        obj("Streaks", (0, 0.9, 2.2), (0, 180, 0), comps=[ps(loop=True, duration=1, startLifetime=0.3, startSpeed=12,
                                                             startSize=0.12, endSizeFactor=0.6,
                                                             startColor="#FFFFFFC0", endColor="#FFF2C000",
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


def make_effects_showcase(w):
    objects = look_objects(camera=((0, 3.6, -10), (14, 0, 0)), fov=45)
    objects.append(shape("Ground", "Plane", "#8FD173", (0, 0, 0), (3, 1, 3)))
    for i, name in enumerate(effects()):
        x = (i - 2.5) * 2.2
        objects.append({"prefab": "Heroes/Models/HeroModel%d.prefab" % (1000 + i), "name": "Hero" + name,
                        "transform": {"position": [num(x), 0, 0], "rotation": [0, 180, 0]}})
        objects.append({"prefab": "Effects/%s.prefab" % name, "name": name, "transform": {"position": [num(x), 0, 0]}})
    w.json("Art/ShowcaseEffects.scene", {"objects": objects})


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
    w = Writer(assets)
    make_heroes(w, os.path.join(root, "assets", "Tables"))
    make_effects(w)
    make_showcase(w)


if __name__ == "__main__":
    main()
