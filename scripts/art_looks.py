"""The heroes' looks, shared by the sprite and model scripts so an icon matches its figure.

One entry per generated row of assets/Tables/HeroInfo.json, matched by name (skin key 1000 + row id).
Colours are "#RRGGBB"; `accessory` names a piece both scripts know how to draw.
"""
import sys


HEROES = [
    # The everyday runner: blue tee, red cap.
    dict(name="Rookie", skin="#FFD2B0", hair="#6B4A33", shirt="#4F9DF5", pants="#3D5A99", shoes="#F5F5F5",
         accent="#F2545B", accessory="cap", build=1.0, badge="#CFE6FF"),
    # Light and quick: pink top, headband, ponytail.
    dict(name="Sprinter", skin="#F6C9A4", hair="#E0803A", shirt="#FF7AAE", pants="#5C4A8F", shoes="#FFE066",
         accent="#FFFFFF", accessory="headband", build=0.92, badge="#FFD6E7"),
    # Red tank top and big boxing gloves.
    dict(name="Brawler", skin="#E8B48A", hair="#2F2A33", shirt="#F2545B", pants="#2F3E66", shoes="#2F2A33",
         accent="#D7263D", accessory="gloves", build=1.1, badge="#FFD0D0"),
    # Purple suit and a horseshoe magnet worn on the back.
    dict(name="Magnetar", skin="#FFD9BF", hair="#4B3A6B", shirt="#9B7BE8", pants="#4B3A6B", shoes="#F5F5F5",
         accent="#F2545B", accessory="magnet", build=1.0, badge="#E6DCFF"),
    # Teal armour, open helmet with a plume, round shield.
    dict(name="Guardian", skin="#EDBE98", hair="#5A3E2B", shirt="#3CC2B0", pants="#2D7F86", shoes="#8A98A8",
         accent="#C9D6E3", accessory="helmet", build=1.05, badge="#CFF5EE"),
    # Orange jacket, goggles on the brow, a long yellow scarf.
    dict(name="Comet", skin="#FFD2B0", hair="#FF9233", shirt="#FF9F45", pants="#6A4C9C", shoes="#FF5E5E",
         accent="#FFD84D", accessory="goggles", build=0.95, badge="#FFE4C7"),
    # Green explorer: bucket hat and a big backpack.
    dict(name="Collector", skin="#F1C29A", hair="#7A5232", shirt="#6CCB5F", pants="#8C6A45", shoes="#5B4030",
         accent="#F2B84B", accessory="backpack", build=1.0, badge="#DDF5D3"),
    # Broad and slow: stone-grey shirt, beard and a golden crown.
    dict(name="Titan", skin="#E2A982", hair="#8A4B2A", shirt="#8E8CA8", pants="#4F4A66", shoes="#3B3548",
         accent="#FFC83D", accessory="crown", build=1.22, badge="#E4E2F2"),
    # Navy with a flowing yellow-lined cape.
    dict(name="Storm", skin="#F6C9A4", hair="#3A5BD9", shirt="#34467A", pants="#222E55", shoes="#FFD23F",
         accent="#FFD23F", accessory="cape", build=1.0, badge="#D5DEFF"),
    # Lavender hood, white eye mask, pale cloak.
    dict(name="Phantom", skin="#FFE3D1", hair="#B9A3E3", shirt="#C7B5F0", pants="#6E5BA8", shoes="#F5F0FF",
         accent="#FFFFFF", accessory="hood", build=0.98, badge="#EFE8FF"),
]


def rgb(hexcolour):
    """'#RRGGBB' as floats 0..1."""
    h = hexcolour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def shade(hexcolour, f):
    """Darker (f < 1) or lighter (f > 1, towards white) version of a colour, as '#RRGGBB'."""
    r, g, b = rgb(hexcolour)
    if f <= 1:
        r, g, b = r * f, g * f, b * f
    else:
        t = min(1.0, f - 1.0)
        r, g, b = r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t
    return "#%02X%02X%02X" % tuple(int(round(max(0, min(1, c)) * 255)) for c in (r, g, b))


def looks_for_rows(rows, script):
    """The table's hero rows that have a look here, each with its look (matched by name). A row with
    none is a hand-made hero: its model and icon are the maker's own, and no script makes them."""
    by_name = {h["name"]: h for h in HEROES}
    out = []
    for row in rows:
        look = by_name.get(row.get("name"))
        if look is None:
            print("%s: hero row %s (%s) has no look in art_looks.py: taken as hand-made, not drawn"
                  % (script, row.get("id"), row.get("name")), file=sys.stderr)
            continue
        out.append((row, look))
    return out
