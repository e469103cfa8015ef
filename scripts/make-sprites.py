#!/usr/bin/env python3
"""Draws the game's interface sprites into assets/UI/Sprites (PNG, plus .sprite files for sliced ones).

Shapes are drawn as signed distance fields with one pixel of soft edge, so everything is
anti-aliased without supersampling, and the output is the same on every run.
Run it again after a change: `scripts/make-sprites.py [OUTDIR]`.
"""
import json
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import owned  # noqa: E402
from art_looks import looks_for_rows, rgb, shade  # noqa: E402


# ---------------------------------------------------------------- canvas and PNG

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]  # straight RGBA, 0..1

    def draw(self, sdf, paint, bbox=None, soft=1.0):
        """Paints where sdf(x, y) < 0 (distance in pixels); paint is (r, g, b, a) or f(x, y) -> rgba."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 2), min(self.h, int(math.ceil(y1)) + 2)
        fixed = None if callable(paint) else paint
        # Skip 8-pixel tiles whose centre is plainly outside the shape (the fields are distances,
        # or close to it, so a margin of 1.5 times the tile's half-diagonal is safe).
        tile = 8
        reach = 1.5 * tile * 0.7072 + soft + 1
        for ty in range(y0, y1, tile):
            for tx in range(x0, x1, tile):
                if sdf(tx + tile / 2, ty + tile / 2) > reach:
                    continue
                self._fill(sdf, paint, fixed, soft, tx, ty, min(tx + tile, x1), min(ty + tile, y1))

    def _fill(self, sdf, paint, fixed, soft, x0, y0, x1, y1):
        for y in range(y0, y1):
            cy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                cx = x + 0.5
                d = sdf(cx, cy)
                cov = 0.5 - d / soft
                if cov <= 0:
                    continue
                if cov > 1:
                    cov = 1.0
                r, g, b, a = fixed if fixed else paint(cx, cy)
                a *= cov
                if a <= 0:
                    continue
                dst = self.px[row + x]
                da = dst[3]
                oa = a + da * (1 - a)
                if oa <= 0:
                    continue
                k = da * (1 - a)
                dst[0] = (r * a + dst[0] * k) / oa
                dst[1] = (g * a + dst[1] * k) / oa
                dst[2] = (b * a + dst[2] * k) / oa
                dst[3] = oa

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(round(max(0.0, min(1.0, c)) * 255)) for c in p)

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def col(hexcolour, a=1.0):
    r, g, b = rgb(hexcolour)
    return (r, g, b, a)


def vgrad(top, bottom, y0, y1, a=1.0):
    """Paint that runs from `top` at y0 to `bottom` at y1."""
    t0, b0 = rgb(top), rgb(bottom)

    def paint(x, y):
        t = max(0.0, min(1.0, (y - y0) / max(1e-6, y1 - y0)))
        return (t0[0] + (b0[0] - t0[0]) * t, t0[1] + (b0[1] - t0[1]) * t, t0[2] + (b0[2] - t0[2]) * t, a)
    return paint


# ---------------------------------------------------------------- distance fields (pixels, y down)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m


def rbox(cx, cy, hw, hh, r=0.0, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def f(x, y):
        px, py = x - cx, y - cy
        px, py = px * ca + py * sa, -px * sa + py * ca
        qx, qy = abs(px) - hw + r, abs(py) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            ll = dx * dx + dy * dy or 1e-9
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            d = min(d, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -d if inside else d
    return f


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def grow(f, by):
    return lambda x, y: f(x, y) - by


def union(*fs):
    return lambda x, y: min(g(x, y) for g in fs)


def cut(f, g):
    return lambda x, y: max(f(x, y), -g(x, y))


def inter(f, g):
    return lambda x, y: max(f(x, y), g(x, y))


def star_points(cx, cy, ro, ri, n=5, rot=-90.0):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180.0 / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return pts


OUTLINE = "#3D3D70"


def outlined(c, f, fill, width=6, bbox=None, line=OUTLINE):
    """A shape with the game's soft navy outline around it."""
    c.draw(grow(f, width), col(line), bbox)
    c.draw(f, fill, bbox)


# ---------------------------------------------------------------- hero icons

def hero_icon(h, size=256):
    c = Canvas(size, size)
    s = size / 256.0
    S = lambda v: v * s  # noqa: E731
    cx = S(128)
    # Badge: a soft circle in the hero's tint with a white rim.
    c.draw(circle(cx, cx, S(124)), col("#FFFFFF"))
    c.draw(circle(cx, cx, S(114)), vgrad(shade(h["badge"], 1.25), h["badge"], S(20), S(236)))
    badge = circle(cx, cx, S(114))
    acc = h["accessory"]
    b = h["build"]
    skin, hair, shirt = col(h["skin"]), col(h["hair"]), h["shirt"]

    def clip(f):
        return inter(f, badge)

    # Back pieces first: cape, hood, backpack, magnet.
    if acc == "cape":
        c.draw(clip(polygon([(S(50), S(256)), (S(78), S(150)), (S(178), S(150)), (S(206), S(256))])),
               col(h["accent"]))
    if acc == "hood":
        c.draw(clip(ellipse(cx, S(112), S(78), S(82))), col(shade(h["hair"], 0.9)))
        c.draw(clip(polygon([(S(40), S(256)), (S(70), S(150)), (S(186), S(150)), (S(216), S(256))])),
               col(shade(h["hair"], 0.9)))
    if acc == "backpack":
        c.draw(clip(rbox(S(128), S(205), S(88), S(50), S(26))), col(shade(h["accent"], 0.85)))
    if acc == "magnet":
        mx, my = S(186), S(70)
        u = cut(circle(mx, my, S(44)), circle(mx, my, S(20)))
        u = union(cut(u, rbox(mx, my + S(30), S(50), S(30))),
                  rbox(mx - S(32), my + S(14), S(12), S(16)), rbox(mx + S(32), my + S(14), S(12), S(16)))
        c.draw(grow(u, S(4)), col(OUTLINE))
        c.draw(u, col(h["accent"]))
        c.draw(rbox(mx - S(32), my + S(22), S(12), S(9)), col("#E8EEF5"))
        c.draw(rbox(mx + S(32), my + S(22), S(12), S(9)), col("#E8EEF5"))
    # Shoulders and chest.
    body = clip(rbox(cx, S(232), S(70) * b, S(62), S(34)))
    c.draw(grow(body, S(4)), col(OUTLINE))
    c.draw(body, vgrad(shade(shirt, 1.15), shade(shirt, 0.9), S(175), S(256)))
    c.draw(clip(rbox(cx, S(178), S(16), S(14), S(6))), col(shade(h["skin"], 0.88)))  # neck
    if acc == "backpack":
        for sx in (-1, 1):
            c.draw(clip(rbox(cx + sx * S(40), S(225), S(9), S(40), S(4), sx * 8)), col(shade(h["accent"], 0.7)))
    if acc == "cape":
        c.draw(clip(polygon([(S(98), S(178)), (S(128), S(170)), (S(158), S(178)), (S(128), S(198))])),
               col(h["accent"]))
        bolt = polygon([(S(132), S(200)), (S(112), S(228)), (S(126), S(228)), (S(118), S(252)),
                        (S(144), S(218)), (S(130), S(218)), (S(140), S(200))])
        c.draw(clip(bolt), col(h["accent"]))
    if acc == "goggles":
        c.draw(clip(segment(S(90), S(182), S(166), S(182), S(10))), col(h["accent"]))
        c.draw(clip(segment(S(150), S(186), S(178), S(246), S(10))), col(h["accent"]))
    if acc == "helmet":
        c.draw(clip(rbox(cx, S(215), S(54), S(34), S(16))), col(h["accent"]))
        c.draw(clip(circle(cx, S(215), S(10))), col(shirt))
    if acc == "crown":
        c.draw(clip(rbox(cx, S(200), S(76), S(10), S(5))), col(shade(h["shirt"], 0.8)))
    # Head.
    hr = S(58)
    hy = S(112)
    head = circle(cx, hy, hr)
    if acc == "hood":
        c.draw(grow(head, S(4)), col(OUTLINE))
    c.draw(grow(head, S(4)), col(OUTLINE))
    for sx in (-1, 1):  # ears
        c.draw(circle(cx + sx * S(57), hy + S(6), S(12)), skin)
    c.draw(head, skin)
    # Hair or head wear behind the face line.
    top_hair = inter(circle(cx, hy, hr + S(2)), lambda x, y: y - (hy - S(18)) - 0.08 * abs(x - cx))
    if acc in ("cap", "headband", "gloves", "magnet", "backpack", "crown", "goggles", "helmet"):
        c.draw(top_hair, hair)
    if acc == "headband":
        tail = segment(cx + S(44), hy - S(30), cx + S(74), hy + S(24), S(14))
        c.draw(tail, hair)
        c.draw(inter(circle(cx, hy, hr + S(3)), rbox(cx, hy - S(24), S(80), S(8), 0, -3)), col(h["accent"]))
        c.draw(rbox(cx + S(46), hy - S(28), S(7), S(7), S(3)), col(h["accent"]))
    if acc == "goggles":
        spikes = []
        for i in range(7):
            a = math.radians(200 + i * 23)
            spikes += [(cx + math.cos(a) * hr * 0.85, hy + math.sin(a) * hr * 0.85),
                       (cx + math.cos(a + 0.2) * hr * 1.32, hy + math.sin(a + 0.2) * hr * 1.32)]
        c.draw(polygon(spikes + [(cx + S(54), hy - S(4)), (cx - S(54), hy - S(4))]), hair)
        c.draw(rbox(cx, hy - S(30), S(60), S(7)), col("#5A4A6E"))
        for sx in (-1, 1):
            c.draw(circle(cx + sx * S(22), hy - S(30), S(16)), col("#5A4A6E"))
            c.draw(circle(cx + sx * S(22), hy - S(30), S(11)), col("#9FE3FF"))
            c.draw(circle(cx + sx * S(18), hy - S(34), S(4)), col("#FFFFFF"))
    if acc == "cape":
        spikes = []
        for i in range(6):
            a = math.radians(195 + i * 30)
            spikes += [(cx + math.cos(a) * hr * 0.8, hy + math.sin(a) * hr * 0.8),
                       (cx + math.cos(a + 0.25) * hr * 1.3, hy + math.sin(a + 0.25) * hr * 1.3)]
        c.draw(polygon(spikes + [(cx + S(56), hy - S(6)), (cx - S(56), hy - S(6))]), hair)
    # Face.
    ey = hy + S(8)
    for sx in (-1, 1):
        ex = cx + sx * S(20)
        c.draw(ellipse(ex, ey, S(7), S(10)), col("#2E2A40"))
        c.draw(circle(ex + S(2), ey - S(4), S(3)), col("#FFFFFF"))
        c.draw(ellipse(cx + sx * S(36), ey + S(16), S(9), S(6)), col("#FF8A9A", 0.55))
    smile = inter(ring(cx, ey + S(8), S(16), S(4.5)), lambda x, y: (ey + S(14)) - y)
    c.draw(smile, col("#6B3A3A"))
    if acc == "hood":
        mask = union(ellipse(cx - S(21), ey - S(1), S(17), S(13)), ellipse(cx + S(21), ey - S(1), S(17), S(13)),
                     rbox(cx, ey - S(3), S(14), S(5)))
        c.draw(grow(mask, S(3)), col(OUTLINE))
        c.draw(mask, col("#FFFFFF"))
        for sx in (-1, 1):
            c.draw(ellipse(cx + sx * S(20), ey, S(6), S(8)), col("#2E2A40"))
            c.draw(circle(cx + sx * S(18), ey - S(3), S(2.5)), col("#FFFFFF"))
        # Hood rim around the face.
        c.draw(cut(circle(cx, hy, hr + S(10)), ellipse(cx, hy + S(8), S(50), S(56))), hair)
    if acc == "crown":
        beard = inter(ellipse(cx, hy + S(36), S(52), S(36)), lambda x, y: (hy + S(22)) - y)
        c.draw(beard, hair)
        c.draw(smile, col("#F7E0D0"))
        crown = polygon([(cx - S(44), hy - S(44)), (cx - S(50), hy - S(92)), (cx - S(24), hy - S(66)),
                         (cx, hy - S(100)), (cx + S(24), hy - S(66)), (cx + S(50), hy - S(92)),
                         (cx + S(44), hy - S(44))])
        c.draw(grow(crown, S(4)), col(OUTLINE))
        c.draw(crown, vgrad("#FFE27A", "#F2A922", hy - S(100), hy - S(44)))
        for dx, cc in ((-28, "#F2545B"), (0, "#4F9DF5"), (28, "#6CCB5F")):
            c.draw(circle(cx + S(dx), hy - S(54), S(6)), col(cc))
    if acc == "cap":
        dome = inter(circle(cx, hy - S(4), hr + S(4)), lambda x, y: y - (hy - S(14)))
        c.draw(grow(dome, S(4)), col(OUTLINE))
        c.draw(dome, col(h["accent"]))
        visor = inter(ellipse(cx, hy - S(17), S(66), S(18)), lambda x, y: (hy - S(17)) - y)
        c.draw(grow(visor, S(4)), col(OUTLINE))
        c.draw(visor, col(shade(h["accent"], 0.8)))
        c.draw(circle(cx, hy - S(60), S(7)), col(shade(h["accent"], 0.8)))
        c.draw(circle(cx, hy - S(38), S(13)), col("#FFFFFF"))
        c.draw(circle(cx, hy - S(38), S(7)), col(h["accent"]))
    if acc == "backpack":
        brim = ellipse(cx, hy - S(26), S(78), S(16))
        c.draw(grow(brim, S(4)), col(OUTLINE))
        c.draw(brim, col(shade(h["shirt"], 0.8)))
        hat = rbox(cx, hy - S(46), S(46), S(26), S(18))
        c.draw(grow(hat, S(4)), col(OUTLINE))
        c.draw(hat, col(shade(h["shirt"], 0.95)))
        c.draw(rbox(cx, hy - S(30), S(46), S(5)), col(h["accent"]))
    if acc == "helmet":
        shell = cut(circle(cx, hy, hr + S(10)), ellipse(cx, hy + S(12), S(44), S(50)))
        c.draw(grow(shell, S(3)), col(OUTLINE))
        c.draw(shell, vgrad("#E9F0F7", "#9FB0C2", hy - hr, hy + hr))
        plume = ellipse(cx, hy - hr - S(12), S(14), S(30))
        c.draw(grow(plume, S(3)), col(OUTLINE))
        c.draw(plume, col("#F2545B"))
        shield = circle(S(66), S(214), S(40))
        c.draw(grow(shield, S(4)), col(OUTLINE))
        c.draw(shield, col(shirt))
        c.draw(ring(S(66), S(214), S(28), S(8)), col("#FFFFFF"))
        c.draw(polygon(star_points(S(66), S(214), S(16), S(7))), col("#FFE066"))
    if acc == "gloves":
        c.draw(rbox(cx, hy - S(26), S(60), S(8), 0, 0), col("#FFFFFF"))
        for gx in (S(62), S(194)):
            g = circle(gx, S(214), S(34))
            c.draw(grow(g, S(4)), col(OUTLINE))
            c.draw(g, vgrad("#FF7A7A", "#D7263D", S(180), S(248)))
            c.draw(circle(gx - S(10), S(202), S(9)), col("#FFFFFF", 0.6))
    if acc == "magnet":
        # The antenna the figure wears.
        c.draw(grow(segment(cx, hy - hr + S(4), cx, hy - hr - S(22), S(3)), S(3)), col(OUTLINE))
        c.draw(segment(cx, hy - hr + S(4), cx, hy - hr - S(22), S(3)), col("#E8EEF5"))
        c.draw(grow(circle(cx, hy - hr - S(26), S(9)), S(3)), col(OUTLINE))
        c.draw(circle(cx, hy - hr - S(26), S(9)), col(h["accent"]))
    # Gloss on the badge.
    c.draw(inter(badge, ellipse(S(80), S(44), S(50), S(22))), col("#FFFFFF", 0.28))
    return c


# ---------------------------------------------------------------- widgets

def panel(colour, size=96, radius=40, rim=None):
    c = Canvas(size, size)
    h = size / 2
    c.draw(rbox(h, h, h, h, radius), col(rim or shade(colour, 0.86)))
    c.draw(rbox(h, h - 2, h - 4, h - 6, radius - 4), vgrad(shade(colour, 1.12), colour, 0, size))
    return c


def button(colour, size=128, radius=44, lip=12):
    c = Canvas(size, size)
    h = size / 2
    c.draw(rbox(h, h, h, h, radius), col(shade(colour, 0.72)))
    c.draw(rbox(h, h - lip / 2, h - 3, h - 3 - lip / 2, radius - 3),
           vgrad(shade(colour, 1.18), colour, 0, size - lip))
    c.draw(rbox(h, radius * 0.5 + 6, h - radius * 0.6, radius * 0.22, radius * 0.22), col("#FFFFFF", 0.35))
    return c


def write_sprite(folder, name, w, h, border, texture=None, x=0):
    data = {"texture": "UI/Sprites/%s.png" % (texture or name), "rect": [x, 0, w, h], "border": border,
            "pivot": [0.5, 0.5], "pixelsPerUnit": 100}
    with open(os.path.join(folder, name + ".sprite"), "w") as f:
        json.dump(data, f)
        f.write("\n")


def bar(colours, w=512, h=56, stripes=False):
    c = Canvas(w, h)
    r = h / 2
    top, bottom = colours
    c.draw(rbox(w / 2, h / 2, w / 2, h / 2, r), vgrad(top, bottom, 0, h))
    if stripes:
        inside = rbox(w / 2, h / 2, w / 2, h / 2, r)

        def band(x, y):
            u = ((x + y) % 40) - 20
            return abs(u) - 9
        c.draw(inter(inside, band), col("#FFFFFF", 0.25))
    c.draw(rbox(w / 2, h * 0.3, w / 2 - r * 0.7, h * 0.1, h * 0.1), col("#FFFFFF", 0.45))
    return c


def bar_back(w=512, h=56):
    c = Canvas(w, h)
    r = h / 2
    c.draw(rbox(w / 2, h / 2, w / 2, h / 2, r), col("#FFFFFF"))
    c.draw(rbox(w / 2, h / 2, w / 2 - 5, h / 2 - 5, r - 5), col("#5B5B8F", 0.55))
    return c


def coin_icon(size=128):
    c = Canvas(size, size)
    m = size / 2
    c.draw(circle(m, m + 4, m - 4), col("#D98E04"))
    c.draw(circle(m, m, m - 4), vgrad("#FFE680", "#FFB81C", 0, size))
    c.draw(ring(m, m, m * 0.68, size * 0.05), col("#E8A010"))
    c.draw(polygon(star_points(m, m + 2, m * 0.42, m * 0.18)), col("#F5A300"))
    c.draw(polygon(star_points(m, m, m * 0.42, m * 0.18)), col("#FFF3B0"))
    c.draw(ellipse(m * 0.62, m * 0.5, m * 0.22, m * 0.1), col("#FFFFFF", 0.6))
    return c


def gear_icon(size=128):
    c = Canvas(size, size)
    m = size / 2
    teeth = [rbox(m, m, size * 0.1, m - 6, 4, a) for a in range(0, 180, 45)]
    g = cut(union(circle(m, m, m * 0.66), *teeth), circle(m, m, m * 0.26))
    c.draw(grow(g, 5), col(OUTLINE))
    c.draw(g, vgrad("#FFFFFF", "#C9CFE8", 0, size))
    return c


def lock_icon(size=128):
    c = Canvas(size, size)
    m = size / 2
    arch = inter(ring(m, size * 0.42, size * 0.22, size * 0.1), lambda x, y: y - size * 0.42)
    legs = union(rbox(m - size * 0.22, size * 0.52, size * 0.05, size * 0.12),
                 rbox(m + size * 0.22, size * 0.52, size * 0.05, size * 0.12))
    top = union(arch, legs)
    c.draw(grow(top, 5), col(OUTLINE))
    c.draw(top, col("#C9CFE8"))
    body = rbox(m, size * 0.7, size * 0.36, size * 0.24, size * 0.1)
    c.draw(grow(body, 5), col(OUTLINE))
    c.draw(body, vgrad("#FFD866", "#F2A922", size * 0.46, size * 0.94))
    hole = union(circle(m, size * 0.66, size * 0.07), rbox(m, size * 0.76, size * 0.03, size * 0.08, 2))
    c.draw(hole, col(OUTLINE))
    return c


def advert_icon(size=128):
    c = Canvas(size, size)
    m = size / 2
    box = rbox(m, m, m - 8, m * 0.72, 22)
    c.draw(grow(box, 5), col(OUTLINE))
    c.draw(box, vgrad("#8FD7FF", "#4F9DF5", 0, size))
    tri = polygon([(m - size * 0.13, m - size * 0.2), (m + size * 0.22, m), (m - size * 0.13, m + size * 0.2)])
    c.draw(grow(tri, 4), col("#FFFFFF"))
    c.draw(tri, col("#FFFFFF"))
    return c


def gift_icon(size=128):
    c = Canvas(size, size)
    s = size / 128.0
    for sx in (-1, 1):
        bow = ellipse(64 * s + sx * 20 * s, 30 * s, 20 * s, 13 * s)
        c.draw(grow(bow, 5), col(OUTLINE))
        c.draw(bow, col("#FFD84D"))
    box = rbox(64 * s, 86 * s, 44 * s, 34 * s, 8 * s)
    lid = rbox(64 * s, 48 * s, 52 * s, 12 * s, 6 * s)
    c.draw(grow(union(box, lid), 5), col(OUTLINE))
    c.draw(box, vgrad("#FF9CC2", "#F0609A", 50 * s, 120 * s))
    c.draw(lid, col("#FFB3D1"))
    c.draw(rbox(64 * s, 80 * s, 9 * s, 44 * s), col("#FFD84D"))
    c.draw(circle(64 * s, 36 * s, 9 * s), col("#FFC21F"))
    return c


def notice_icon(size=128):
    c = Canvas(size, size)
    m = size / 2
    c.draw(circle(m, m, m - 4), col("#FFFFFF"))
    c.draw(circle(m, m, m - 12), vgrad("#FF8A80", "#F2545B", 0, size))
    c.draw(rbox(m, m - size * 0.08, size * 0.07, size * 0.2, size * 0.06), col("#FFFFFF"))
    c.draw(circle(m, m + size * 0.24, size * 0.075), col("#FFFFFF"))
    return c


def toggle(on, w=128, h=64):
    c = Canvas(w, h)
    r = h / 2
    track = "#6CCB5F" if on else "#C3C7D9"
    c.draw(rbox(w / 2, r, w / 2, r, r), col(shade(track, 0.8)))
    c.draw(rbox(w / 2, r, w / 2 - 3, r - 3, r - 3), col(track))
    kx = w - r if on else r
    c.draw(circle(kx, r + 2, r - 6), col("#000000", 0.18))
    c.draw(circle(kx, r, r - 6), col("#FFFFFF"))
    return c


def progress_ring(size=256, width=30, back=False):
    c = Canvas(size, size)
    m = size / 2
    c.draw(ring(m, m, m - width / 2 - 2, width), col("#FFFFFF", 0.35 if back else 1.0))
    return c


def result_success(w=512, h=384):
    c = Canvas(w, h)
    # Burst of rays behind.
    cx, cy = w / 2, h * 0.46
    for i in range(12):
        a = math.radians(i * 30)
        b = math.radians(i * 30 + 12)
        c.draw(polygon([(cx, cy), (cx + math.cos(a) * 250, cy + math.sin(a) * 250),
                        (cx + math.cos(b) * 250, cy + math.sin(b) * 250)]), col("#FFF1A8", 0.45))
    c.draw(circle(cx, cy, 150), col("#FFF6CC", 0.5))
    # Three stars, the middle one big.
    for sx, sy, ro in ((-130, 40, 62), (130, 40, 62), (0, -10, 100)):
        pts = star_points(cx + sx, cy + sy, ro, ro * 0.48)
        f = polygon(pts)
        c.draw(grow(f, 8), col(OUTLINE))
        c.draw(f, vgrad("#FFEB7A", "#FFAE1F", cy + sy - ro, cy + sy + ro))
        c.draw(polygon(star_points(cx + sx - ro * 0.1, cy + sy - ro * 0.12, ro * 0.4, ro * 0.2)),
               col("#FFFFFF", 0.4))
    # Ribbon.
    rib = polygon([(60, 290), (452, 290), (430, 340), (82, 340)])
    for sx in (-1, 1):
        tail = polygon([(w / 2 + sx * 170, 300), (w / 2 + sx * 240, 296), (w / 2 + sx * 220, 326),
                        (w / 2 + sx * 244, 356), (w / 2 + sx * 170, 352)])
        c.draw(grow(tail, 6), col(OUTLINE))
        c.draw(tail, col("#D94A6E"))
    c.draw(grow(rib, 6), col(OUTLINE))
    c.draw(rib, vgrad("#FF8FB0", "#F0607F", 290, 340))
    # Confetti.
    confetti = [(40, 60, "#4F9DF5", 20), (470, 80, "#6CCB5F", -30), (90, 200, "#FF7AAE", 45),
                (430, 220, "#9B7BE8", 10), (200, 30, "#6CCB5F", 60), (320, 28, "#FF9F45", -20),
                (30, 140, "#FFD84D", 35), (490, 170, "#F2545B", -45)]
    for x, y, cc, a in confetti:
        c.draw(rbox(x, y, 10, 5, 2, a), col(cc))
    return c


def result_failure(w=512, h=384):
    c = Canvas(w, h)
    cx, cy = w / 2, h * 0.5

    def heart(ox, oy, s):
        return union(circle(ox - 52 * s, oy - 30 * s, 60 * s), circle(ox + 52 * s, oy - 30 * s, 60 * s),
                     polygon([(ox - 108 * s, oy - 14 * s), (ox + 108 * s, oy - 14 * s), (ox, oy + 118 * s)]))
    crack = polygon([(cx + 6, cy - 110), (cx - 18, cy - 40), (cx + 14, cy - 4), (cx - 12, cy + 50),
                     (cx + 4, cy + 130), (cx + 20, cy + 50), (cx + 36, cy - 4), (cx + 4, cy - 40),
                     (cx + 30, cy - 110)])
    hf = heart(cx, cy - 10, 1.0)
    left = cut(inter(hf, lambda x, y: x - (cx + 18)), crack)
    right = cut(inter(hf, lambda x, y: (cx + 2) - x), crack)
    # Halves leaning apart.
    c.draw(grow(left, 8), col(OUTLINE))
    c.draw(left, vgrad("#B9C3DE", "#8D97BD", cy - 100, cy + 110))
    c.draw(grow(right, 8), col(OUTLINE))
    c.draw(right, vgrad("#C7CFE8", "#98A2C8", cy - 100, cy + 110))
    c.draw(ellipse(cx - 70, cy - 70, 24, 14), col("#FFFFFF", 0.45))
    # Tears.
    for x, y, s in ((110, 250, 1.0), (405, 230, 0.8)):
        drop = union(circle(x, y, 16 * s), polygon([(x - 14 * s, y - 6 * s), (x, y - 38 * s), (x + 14 * s, y - 6 * s)]))
        c.draw(grow(drop, 4), col(OUTLINE))
        c.draw(drop, col("#8FD7FF"))
    return c


def simple_icon(kind, size=128):
    c = Canvas(size, size)
    m = size / 2
    s = size / 128.0
    white = col("#FFFFFF")
    if kind == "Pause":
        f = union(rbox(m - 18 * s, m, 11 * s, 36 * s, 6 * s), rbox(m + 18 * s, m, 11 * s, 36 * s, 6 * s))
    elif kind == "Play":
        f = polygon([(m - 24 * s, m - 38 * s), (m + 36 * s, m), (m - 24 * s, m + 38 * s)])
    elif kind == "Close":
        f = union(segment(m - 30 * s, m - 30 * s, m + 30 * s, m + 30 * s, 10 * s),
                  segment(m - 30 * s, m + 30 * s, m + 30 * s, m - 30 * s, 10 * s))
    elif kind == "Check":
        f = union(segment(m - 36 * s, m, m - 10 * s, m + 26 * s, 11 * s),
                  segment(m - 10 * s, m + 26 * s, m + 38 * s, m - 28 * s, 11 * s))
    elif kind == "Retry":
        arc = cut(ring(m, m, 32 * s, 16 * s), polygon([(m, m), (m, m - 70 * s), (m + 70 * s, m - 70 * s),
                                                        (m + 70 * s, m - 8 * s)]))
        head = polygon([(m - 2 * s, m - 58 * s), (m + 26 * s, m - 32 * s), (m - 2 * s, m - 6 * s)])
        f = union(arc, head)
    elif kind == "Home":
        f = union(polygon([(m, m - 44 * s), (m + 48 * s, m + 2 * s), (m - 48 * s, m + 2 * s)]),
                  cut(rbox(m, m + 22 * s, 30 * s, 26 * s, 4 * s), rbox(m, m + 34 * s, 10 * s, 16 * s, 3 * s)))
    elif kind == "Heart":
        f = union(circle(m - 22 * s, m - 12 * s, 26 * s), circle(m + 22 * s, m - 12 * s, 26 * s),
                  polygon([(m - 46 * s, m - 4 * s), (m + 46 * s, m - 4 * s), (m, m + 46 * s)]))
    elif kind == "Music":
        f = union(ellipse(m - 26 * s, m + 30 * s, 18 * s, 14 * s), ellipse(m + 26 * s, m + 20 * s, 18 * s, 14 * s),
                  rbox(m - 12 * s, m - 6 * s, 5 * s, 36 * s), rbox(m + 40 * s, m - 16 * s, 5 * s, 36 * s),
                  polygon([(m - 17 * s, m - 42 * s), (m + 45 * s, m - 56 * s), (m + 45 * s, m - 38 * s),
                           (m - 17 * s, m - 24 * s)]))
    elif kind == "Sound":
        f = union(rbox(m - 36 * s, m, 12 * s, 16 * s, 3 * s),
                  polygon([(m - 30 * s, m - 16 * s), (m, m - 40 * s), (m, m + 40 * s), (m - 30 * s, m + 16 * s)]),
                  inter(ring(m + 4 * s, m, 22 * s, 8 * s), lambda x, y: (m + 12 * s) - x),
                  inter(ring(m + 4 * s, m, 40 * s, 8 * s), lambda x, y: (m + 16 * s) - x))
    elif kind == "Vibrate":
        f = union(cut(rbox(m, m, 22 * s, 40 * s, 8 * s), rbox(m, m - 4 * s, 14 * s, 26 * s, 3 * s)),
                  segment(m - 40 * s, m - 18 * s, m - 34 * s, m + 18 * s, 4 * s),
                  segment(m + 40 * s, m - 18 * s, m + 34 * s, m + 18 * s, 4 * s),
                  segment(m - 52 * s, m - 10 * s, m - 48 * s, m + 10 * s, 4 * s),
                  segment(m + 52 * s, m - 10 * s, m + 48 * s, m + 10 * s, 4 * s))
    elif kind == "Bolt":
        f = polygon([(m + 12 * s, m - 50 * s), (m - 30 * s, m + 6 * s), (m - 2 * s, m + 6 * s), (m - 14 * s, m + 50 * s),
                     (m + 30 * s, m - 8 * s), (m + 2 * s, m - 8 * s)])
    elif kind == "Flag":
        f = union(rbox(m - 30 * s, m + 4 * s, 5 * s, 46 * s, 3 * s),
                  polygon([(m - 26 * s, m - 42 * s), (m + 40 * s, m - 26 * s), (m - 26 * s, m - 4 * s)]))
    elif kind in ("ArrowLeft", "ArrowRight"):
        d = -1 if kind == "ArrowLeft" else 1
        f = union(segment(m - d * 14 * s, m - 34 * s, m + d * 18 * s, m, 11 * s),
                  segment(m + d * 18 * s, m, m - d * 14 * s, m + 34 * s, 11 * s))
    else:
        raise ValueError(kind)
    c.draw(grow(f, 6 * s), col(OUTLINE))
    c.draw(f, white)
    return c


def shine(size=256, rays=12):
    """Soft rays that turn behind a hero just unlocked."""
    import math
    c = Canvas(size, size)
    m = size / 2
    wedges = []
    for i in range(rays):
        a = 2 * math.pi * i / rays
        b = a + math.pi / rays * 0.9
        wedges.append(polygon([(m, m), (m + m * math.cos(a), m + m * math.sin(a)),
                               (m + m * math.cos(b), m + m * math.sin(b))]))
    c.draw(inter(union(*wedges), circle(m, m, m - 2)), col("#FFE27A", 0.7))
    c.draw(circle(m, m, m * 0.42), col("#FFF6C8", 0.85))
    return c


def close_button(size=128):
    c = Canvas(size, size)
    m = size / 2
    c.draw(circle(m, m + 3, m - 4), col(shade("#F2545B", 0.72)))
    c.draw(circle(m, m, m - 4), col("#FFFFFF"))
    c.draw(circle(m, m, m - 11), vgrad("#FF8A80", "#F2545B", 0, size))
    x = union(segment(m - 22, m - 22, m + 22, m + 22, 8), segment(m - 22, m + 22, m + 22, m - 22, 8))
    c.draw(x, col("#FFFFFF"))
    return c


def toast_back(size=96, radius=40):
    c = Canvas(size, size)
    h = size / 2
    c.draw(rbox(h, h, h, h, radius), col("#2E2E5C", 0.78))
    return c


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    dest = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "UI", "Sprites")
    with open(os.path.join(root, "assets", "Tables", "HeroInfo.json")) as f:
        rows = json.load(f)
    # Made in a scratch folder, put in place at the end; hand-made sprites are left alone (owned.py).
    with owned.Output(dest, "make-sprites") as folder:
        draw_all(folder, rows)


def draw_all(folder, rows):

    def out(name, canvas):
        canvas.save(os.path.join(folder, name + ".png"))

    for row, look in looks_for_rows(rows, "make-sprites"):
        out(row["source_name"], hero_icon(look))

    # Energy bar: back, normal fill and the rush fill; sliced copies for stretching.
    out("EnergyBarBack", bar_back())
    out("EnergyBarFill", bar(("#B8F27A", "#5CC45A")))
    out("EnergyBarFillRush", bar(("#FFD36B", "#FF6F61"), stripes=True))
    for name in ("EnergyBarBack", "EnergyBarFill", "EnergyBarFillRush"):
        write_sprite(folder, name, 512, 56, [28, 28, 28, 28])

    out("ResultSuccess", result_success())
    out("ResultFailure", result_failure())
    out("Notice", notice_icon())
    out("Coin", coin_icon())
    out("Gear", gear_icon())
    out("Lock", lock_icon())
    out("Advert", advert_icon())
    out("Gift", gift_icon())
    out("Close", close_button())
    out("ToastBg", toast_back())
    write_sprite(folder, "ToastBg", 96, 96, [40, 40, 40, 40])
    out("ToggleOn", toggle(True))
    out("ToggleOff", toggle(False))
    out("Shine", shine())
    # The HUD's small pictures share one texture, so the HUD draws them in one call.
    hud = [("Heart", simple_icon("Heart")), ("Bolt", simple_icon("Bolt")), ("Flag", simple_icon("Flag")),
           ("Coin", coin_icon())]
    atlas = Canvas(128 * len(hud), 128)
    for i, (name, icon) in enumerate(hud):
        for y in range(128):
            atlas.px[y * atlas.w + i * 128: y * atlas.w + i * 128 + 128] = icon.px[y * 128: y * 128 + 128]
        write_sprite(folder, "Hud" + name, 128, 128, [0, 0, 0, 0], "HudIcons", 128 * i)
    out("HudIcons", atlas)
    for kind in ("Pause", "Play", "Close", "Check", "Retry", "Home", "Heart", "Music", "Sound", "Vibrate",
                 "ArrowLeft", "ArrowRight"):
        out("Icon" + kind, simple_icon(kind))

    out("Panel", panel("#FFFFFF"))
    write_sprite(folder, "Panel", 96, 96, [40, 40, 40, 40])
    panels = {"White": "#FFFFFF", "Cream": "#FFF4DC", "Pink": "#FFD6E4", "Mint": "#D4F5E4",
              "Sky": "#D3ECFF", "Lilac": "#E6DEFF", "Navy": "#4A4A85"}
    for name, colour in panels.items():
        out("Panel" + name, panel(colour))
        write_sprite(folder, "Panel" + name, 96, 96, [40, 40, 40, 40])
    buttons = {"Orange": "#FF9A3C", "Green": "#5CCB6A", "Blue": "#4FA3F7", "Pink": "#FF78A8",
               "Yellow": "#FFCB3D", "Purple": "#A07CF0", "Red": "#F2545B", "Grey": "#B3B8CC"}
    for name, colour in buttons.items():
        out("Button" + name, button(colour))
        write_sprite(folder, "Button" + name, 128, 128, [48, 52, 48, 48])

    white = Canvas(4, 4)
    white.draw(lambda x, y: -10, col("#FFFFFF"))
    out("White", white)
    mask = Canvas(4, 4)
    mask.draw(lambda x, y: -10, col("#1A1A33", 0.6))
    out("Mask", mask)
    out("ProgressRing", progress_ring())
    out("ProgressRingBack", progress_ring(back=True))


if __name__ == "__main__":
    main()
