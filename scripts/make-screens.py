#!/usr/bin/env python3
"""Writes the game's screen files, assets/UI/Screens/<screen>.prefab, from the layouts below.

Layouts are in reference units of a 1080 x 1920 portrait screen (the canvas scales them to the
window's width). Each screen's root carries its screen component; the panel that slides in on
open is a direct child named "Content". Widget objects are named as the screen's ui_ fields
without the prefix (ui_BeginBtn -> "BeginBtn").

Sprites come from UI/Sprites/<Name>.png (or .sprite when nine-sliced); while one is missing the
rounded sample sprite stands in, tinted, so every screen still looks whole.

    python3 scripts/make-screens.py            # writes every screen
    python3 scripts/make-screens.py Gaming     # only the named ones
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import owned  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = os.path.join(ROOT, "UI", "Screens")

FONT = "Fonts/DejaVuSans.ttf"
BOLD = "Fonts/DejaVuSans-Bold.ttf"
ROUNDED = "Sample/UI/Rounded.sprite"

# Every button clicks through the sound manager.
BUTTON_AUDIO = True

# Palette: pastel, saturated but soft.
INK = "#3D3D70"
WHITE = "#FFFFFF"
PANEL = "#FFF8F0"
GREEN, GREEN_DARK = "#5BC46A", "#3E8F4A"
YELLOW, YELLOW_DARK = "#FFC93C", "#C99A1E"
BLUE, BLUE_DARK = "#4FA3F7", "#2F6FB5"
ORANGE, ORANGE_DARK = "#FF8A1F", "#B8500A"
RED, RED_DARK = "#F26B6B", "#B04545"
GREY, GREY_DARK = "#B8B8C8", "#7E7E94"
SHADE = "#00000030"


def have(address):
    return os.path.exists(os.path.join(ROOT, address))


def sprite(name, sliced=False):
    """The art's sprite by name, or the rounded stand-in while it is missing."""
    for ext in ((".sprite", ".png") if sliced else (".png", ".sprite")):
        address = "UI/Sprites/" + name + ext
        if have(address):
            return address
    return ROUNDED


def art(name):
    """True once the art's sprite exists (stand-ins are then not tinted)."""
    return sprite(name) != ROUNDED


# ---- building blocks -------------------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=None):
    """A rectangle at `pos` from its anchor; stretch=(left, bottom, right, top) fills the parent
    minus those margins."""
    if stretch is not None:
        l, b, r, t = stretch
        return {"type": "RectTransform", "fields": {
            "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": list(pivot),
            "anchoredPosition": [(l - r) / 2, (b - t) / 2], "sizeDelta": [-(l + r), -(b + t)]}}
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def full():
    return rect(stretch=(0, 0, 0, 0))


def node(name, rt, components=(), children=(), active=True):
    n = {"name": name, "components": [rt] + list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(color=WHITE, sprite_address=ROUNDED, kind="Sliced", raycast=False, **fields):
    f = {"color": color, "raycastTarget": raycast}
    if sprite_address:
        f["sprite"] = sprite_address
        f["type"] = kind
    f.update(fields)
    return {"type": "Image", "fields": f}


def text(value, size=56, color=INK, align="MiddleCenter", bold=True, **fields):
    f = {"text": value, "font": BOLD if bold else FONT, "fontSize": size, "alignment": align,
         "color": color, "raycastTarget": False}
    f.update(fields)
    return {"type": "Text", "fields": f}


def label(name, value, rt, size=56, color=INK, align="MiddleCenter", bold=True, active=True, **fields):
    return node(name, rt, [text(value, size, color, align, bold, **fields)], active=active)


def flat(*items):
    out = []
    for i in items:
        if isinstance(i, list):
            out.extend(i)
        else:
            out.append(i)
    return out


# Full-screen backdrops (the sliding popup panel, dimming masks) reach the screen's edges; every
# other widget sits under "Safe", a SafeArea rectangle kept clear of notches and home bars.
BACKDROPS = ("Content", "PausePanel", "Bg")
SAFE = "Safe"


def move_refs(obj, old, new):
    """Field paths into moved widgets follow them."""
    for comp in obj.get("components", []):
        for k, v in comp.get("fields", {}).items():
            if isinstance(v, str) and (v == old or v.startswith(old + "/")):
                comp["fields"][k] = new + v[len(old):]
    for child in obj.get("children", []):
        move_refs(child, old, new)


def screen(name, component, children, fields=None):
    comp = {"type": component}
    if fields:
        comp["fields"] = fields
    kids, front = [], []
    for k in flat(*children):
        if k["name"] in BACKDROPS:
            kids.append(k)
        else:
            if not front:
                kids.append(None)  # the safe rectangle's place in the drawing order
            front.append(k)
    if front:
        kids[kids.index(None)] = node(SAFE, full(), [{"type": "SafeArea"}], front)
    root = node(name, full(), [comp], kids)
    for k in front:
        move_refs(root, name + "/" + k["name"], name + "/" + SAFE + "/" + k["name"])
    return {"root": root}


def coin_image(size=(90, 90), raycast=False):
    if art("Coin"):
        return image(WHITE, sprite("Coin"), "Simple", raycast=raycast)
    return image("#FFD23F", ROUNDED, "Sliced", raycast=raycast)


SCREENS = {}


def screen_of(fn):
    SCREENS[fn.__name__] = fn
    return fn


# ---- run screens (HUD, revive, result, money overlay, toasts, debug panel) ---------------------

def glyph(name, size=(84, 84), pos=(0, 4), stand_in="#FFFFFF", text_instead=None):
    """The picture on a raised button (named Glyph, so it never takes a screen's widget link)."""
    if art(name) or text_instead is None:
        return node("Glyph", rect(pos, size), [icon_image(name, stand_in)])
    return caption("Glyph", text_instead, full(), 64)


def white_panel():
    return sprite("PanelWhite", True) if art("PanelWhite") else ROUNDED


def tinted(name, colour):
    """A white icon of the art in a colour (the outline stays dark)."""
    return image(colour, sprite(name), "Simple") if art(name) else image(colour, ROUNDED)


def hearts(count=5, size=76, gap=88):
    """The lives: one heart per life the hero can have; Gaming shows as many as it needs."""
    left = -gap * (count - 1) / 2
    return [node("Heart%d" % i, rect((left + gap * i, 0), (size, size)), [tinted("HudHeart", "#FF5C7A")])
            for i in range(count)]


def switches_row(y):
    """The three sound switches side by side, each a round badge that greys out when off, named below."""
    out = []
    for i, (key, icon, name) in enumerate((("Music", "IconMusic", "MUSIC"), ("Sound", "IconSound", "SOUND"),
                                           ("Vibrate", "IconVibrate", "VIBRATE"))):
        comps = [image(WHITE, sprite("ButtonPurple", True), raycast=True) if art("ButtonPurple")
                 else image(PURPLE, raycast=True), {"type": "Button", "fields": {"transition": "None"}}]
        if BUTTON_AUDIO:
            comps.append({"type": "ButtonAudioExtension", "fields": {"mClickAudio": "Button_Click"}})
        out.append(node(key, rect((-200 + 200 * i, y), (150, 150)), comps,
                        [node("Glyph", rect((0, 4), (96, 96)), [icon_image(icon)])]))
        out.append(label(key + "Caption", name, rect((-200 + 200 * i, y - 100), (200, 44)), 32, INK))
    return out


@screen_of
def Gaming():
    top = (0.5, 1)
    fill, rush = sprite("EnergyBarFill"), sprite("EnergyBarFillRush")
    stand_in = not art("EnergyBarFill")
    # The pulse behind the bar while a rush runs; the rush look of the bar itself is a sprite swap.
    pulse = node("EnegyFull", rect((20, -470), (776, 100), top),
                 [image(WHITE, sprite("ButtonYellow", True)),
                  {"type": "AnimatedWidget", "fields": {
                      "framesPerSecond": 6, "frames": [sprite("ButtonYellow", True), sprite("ButtonOrange", True)]}}],
                 # On a pill of its own so it reads over dark roads too.
                 [node("RushPill", rect((0, -96), (260, 84)), [image("#FFFFFFE0", white_panel())],
                       [label("RushLabel", "RUSH!", full(), 56, ORANGE_DARK)])])
    # The energy bar says what it is: a bolt at its head and its name on it.
    bar = node("EnergyBar", rect((40, -470), (700, 64), top),
               [image(WHITE if not stand_in else "#2B2B4A99", sprite("EnergyBarBack", True))], [
        node("EnegyFill", rect(stretch=(0, 0, 0, 0)),
             [image("#7ED957" if stand_in else WHITE, fill, "Filled", fillMethod="Horizontal", fillOrigin=0,
                    fillAmount=0)]),
        label("EnergyLabel", "ENERGY", rect(stretch=(0, 0, 0, 0)), 38, INK),
        node("EnergyIcon", rect((-390, 0), (110, 110), (0.5, 0.5)), [tinted("HudBolt", YELLOW)]),
    ])
    # How far the run has come: the bar fills toward the finish flag.
    progress = node("ProgressBar", rect((-30, -355), (560, 34), top),
                    [image("#FFFFFFB0" if not stand_in else "#2B2B4A66", sprite("EnergyBarBack", True))], [
        node("Progress", rect(stretch=(4, 4, 4, 4)),
             [image(BLUE, sprite("PanelWhite", True) if art("PanelWhite") else ROUNDED, "Filled",
                    fillMethod="Horizontal", fillOrigin=0, fillAmount=0)]),
        node("FinishFlag", rect((310, 10), (80, 80)), [tinted("HudFlag", GREEN)]),
    ])
    coins = node("RunCoinPill", rect((-170, -110), (250, 100), (1, 1)), [image("#FFFFFFEB", white_panel())], [
        node("RunCoinIcon", rect((-82, 0), (84, 84)), [image(WHITE, sprite("HudCoin"), "Simple")
                                                       if art("HudCoin") else coin_image((84, 84))]),
        label("RunCoin", "0", rect((36, 0), (150, 90)), 56, INK, "MiddleLeft"),
        label("CoinPop", "", rect((10, -96), (200, 70)), 50, ORANGE_DARK, active=False),
    ])
    lives = node("Lives", rect((0, -110), (500, 100), top), [], hearts())
    hud = node("Hud", full(), [], flat(
        raised("PauseBtn", rect((105, -110), (130, 130), (0, 1)), "Blue", [glyph("IconPause", text_instead="II")]),
        raised("Retry", rect((105, -290), (130, 130), (0, 1)), "Orange", [glyph("IconRetry", text_instead="R")]),
        raised("Notice", rect((-105, -290), (130, 130), (1, 1)), "Yellow",
               [glyph("Notice", (96, 96), stand_in=RED, text_instead="!")]),
        raised("Angry", rect((-105, -470), (130, 130), (1, 1)), "Pink", active=False),
        lives,
        coins,
        node("StepPill", rect((0, -250), (460, 116), top), [image("#FFFFFFEB", white_panel())],
             [label("Step", "LEVEL 1", full(), 66, INK)]),
        progress,
        pulse,
        bar,
        node("Rate", rect((-300, 400), (300, 90), (0.5, 0)), [image(WHITE, raycast=True), {"type": "InputField"}],
             active=False),
        node("Speed", rect((300, 400), (300, 90), (0.5, 0)), [image(WHITE, raycast=True), {"type": "InputField"}],
             active=False),
    ))
    # The multiplier the finish reached, called out over the end of the road.
    callout = node("Callout", rect((0, 420), (520, 240)), [image("#FFFFFFEB", white_panel())], [
        label("CalloutText", "x1!", full(), 150, ORANGE_DARK)], active=False)
    card_kids = flat(
        label("PausedTitle", "PAUSED", rect((0, 400), (700, 120)), 96),
        raised("BeginBtn", rect((0, 190), (560, 170)), "Green", [
            glyph("IconPlay", (96, 96), (-180, 4)),
            caption("Label", "RESUME", rect((50, 0), (380, 150)), 68)], bounce=True),
        raised("Restart", rect((0, -10), (560, 150)), "Orange", [
            glyph("IconRetry", (88, 88), (-180, 4)),
            caption("Label", "RESTART", rect((50, 0), (380, 140)), 60)]),
        raised("Home", rect((0, -190), (560, 150)), "Blue", [
            glyph("IconHome", (88, 88), (-180, 4)),
            caption("Label", "HOME", rect((50, 0), (380, 140)), 60)]),
        switches_row(-370),
    )
    switch_looks = {"mOnColor": WHITE, "mOffColor": "#FFFFFF66"}
    pause_panel = node("PausePanel", full(), [image("#1A1A3399", None, raycast=True),
                                              dict({"type": "GamePausePanel", "fields": switch_looks})],
                       popup_card(rect((0, 0), (800, 1060)), card_kids), active=False)
    return screen("Gaming", "Gaming", flat(hud, callout, pause_panel),
                  {"mNormalSprite": fill, "mRushSprite": rush, "mEnegyFull": "Gaming/Hud/EnegyFull"})


@screen_of
def GameRevive():
    ring = node("Ring", rect((0, 80), (400, 400)), [image("#E4DFF0", sprite("ProgressRingBack"), "Simple")]
                if art("ProgressRingBack") else [image("#E4DFF0", ROUNDED)], [
        node("CountDownFill", rect(stretch=(0, 0, 0, 0)),
             [image(ORANGE, sprite("ProgressRing"), "Filled", fillMethod="Radial360", fillOrigin=2,
                    fillClockwise=False)]),
        label("CountDownText", "5", rect(size=(300, 220)), 160, ORANGE_DARK),
    ])
    return screen("GameRevive", "GameRevive", [
        node("Content", full(), [], popup_card(rect((0, 40), (860, 1060)), flat(
            label("Title", "REVIVE?", rect((0, 400), (800, 140)), 96),
            label("Hint", "Get back up and keep running", rect((0, 300), (760, 80)), 42, GREY_DARK, bold=False),
            ring,
            raised("Revive", rect((0, -340), (620, 170)), "Green", [
                glyph("IconHeart", (96, 96), (-190, 4), RED),
                caption("Label", "REVIVE", rect((50, 0), (400, 150)), 76)], bounce=True),
        ))),
    ])


@screen_of
def GameEnd():
    money = node("Money", rect((20, -40), (400, 130)), [text("+0", 88, ORANGE_DARK, "MiddleLeft")], [
        node("MoneyCoin", rect((-90, 0), (110, 110), (0, 0.5)), [coin_image()]),
    ])
    # The finish's multiplier, beside the amount it multiplied.
    multiplier = node("RatePill", rect((300, -40), (170, 110)), [image(WHITE, sprite("ButtonOrange", True))
                                                               if art("ButtonOrange") else image(ORANGE)], [
        label("Rate", "x1", rect((0, 4), (160, 100)), 64, WHITE)])
    success = node("Success", full(), [], flat(
        label("SuccessTitle", "LEVEL COMPLETE!", rect((0, 530), (840, 130)), 78),
        # Sits on the picture's ribbon (its middle is 123 px below the picture's).
        caption("Ribbon", "WELL DONE!", rect((0, 127), (340, 52)), 40),
        raised("DoubleBtn", rect((0, -250), (660, 170)), "Yellow",
               glyph_caption([coin_image()], 100, "COLLECT x2", 660, 64, INK), bounce=True),
        raised("SuccessBtn", rect((0, -450), (520, 140)), "Green", [caption("Label", "COLLECT", full(), 60)]),
    ))
    failure = node("Failure", full(), [], flat(
        label("FailureTitle", "LEVEL FAILED", rect((0, 530), (840, 130)), 78, RED_DARK),
        raised("FailureBtn", rect((0, -300), (620, 170)), "Orange",
               glyph_caption([icon_image("IconRetry")], 96, "TRY AGAIN", 620, 64), bounce=True),
        label("Tip", "Tip: a full energy bar starts a rush that smashes through obstacles",
              rect((0, -480), (760, 120)), 40, GREY_DARK, bold=False),
    ), active=False)
    picture = sprite("ResultSuccess")
    return screen("GameEnd", "GameEnd", [
        node("Content", full(), [], popup_card(rect((0, 0), (900, 1260)), [
            node("Center", rect((0, 250), (512, 384)),
                 [image(WHITE if picture != ROUNDED else "#FFE08A", picture, "Simple")]),
            money, multiplier, success, failure,
        ])),
    ])


@screen_of
def GameCoinFly():
    comps = [image("#FFFFFFEB", white_panel(), raycast=True), {"type": "Button", "fields": {"transition": "None"}}]
    if BUTTON_AUDIO:
        comps.append({"type": "ButtonAudioExtension", "fields": {"mClickAudio": "Button_Click"}})
    return screen("GameCoinFly", "GameCoinFly", [
        node("DiamondArea", rect((-40, -110), (400, 116), (1, 1), (1, 0.5)), comps, [
            node("FlyEnd", rect((6, 0), (120, 120), (0, 0.5), (0, 0.5)), [coin_image()]),
            label("MoneyText", "0", rect(stretch=(130, 0, 34, 0)), 62, INK, "MiddleRight"),
        ]),
        node("FlyItem", rect(size=(88, 88)), [coin_image()], active=False),
    ])


@screen_of
def ToastUI():
    back = sprite("ToastBg", True)
    toast = node("Toast", rect((0, 0), (880, 140)),
                 [image(WHITE if back != ROUNDED else "#2B2B4AE0", back),
                  {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}},
                  {"type": "UIToastItem"}], [
        node("Icon", rect((60, 0), (96, 96), (0, 0.5), (0, 0.5)), [image(WHITE, None)], active=False),
        label("Notices", "", rect(stretch=(50, 0, 50, 0)), 44, WHITE, bold=True),
    ])
    return screen("ToastUI", "UIToast", [toast])


def field(name, rt, placeholder="", integer=False, value=""):
    return node(name, rt, [image("#EEEAF6", white_panel(), raycast=True),
                           {"type": "InputField", "fields": {
                               "textComponent": "", "placeholder": "",
                               "contentType": "IntegerNumber" if integer else "Standard", "text": value}}], [
        label("Text", value, rect(stretch=(28, 0, 28, 0)), 44, INK, "MiddleLeft", bold=False),
        label("Placeholder", placeholder, rect(stretch=(28, 0, 28, 0)), 44, GREY, "MiddleLeft", bold=False),
    ])


def slider(name, rt, lo, hi, value):
    return node(name, rt, [image("#00000000", None, raycast=True), {"type": "Slider", "fields": {
        "fillRect": "", "handleRect": "", "minValue": lo, "maxValue": hi, "value": value}}], [
        node("Track", rect(stretch=(0, 26, 0, 26)), [image("#D8D4E4", white_panel())]),
        node("FillArea", rect(stretch=(0, 26, 0, 26)), [], [node("Fill", full(), [image(BLUE, white_panel())])]),
        node("HandleArea", rect(stretch=(30, 0, 30, 0)), [], [
            node("Handle", rect(size=(64, 64)), [image(WHITE, sprite("ButtonBlue", True) if art("ButtonBlue")
                                                       else ROUNDED)])]),
    ])


def small(name, text_value, rt, colour="Blue"):
    return raised(name, rt, colour, [caption("Label", text_value, full(), 40)])


@screen_of
def DebugUI():
    left, right = -235, 235
    rows = flat(
        label("DebugTitle", "DEBUG", rect((0, 760), (800, 110)), 80),
        field("MoneyText", rect((left, 620), (420, 100)), "money"),
        small("AddMoneyBtn", "ADD MONEY", rect((right, 620), (420, 110)), "Green"),
        field("DiamondText", rect((left, 490), (420, 100)), "diamonds", integer=True),
        small("AddDiamondBtn", "ADD DIAMONDS", rect((right, 490), (420, 110))),
        field("CardId", rect((left - 110, 360), (200, 100)), "card"),
        field("CardCount", rect((left + 110, 360), (200, 100)), "count"),
        small("AddCardBtn", "ADD CARD", rect((right, 360), (420, 110))),
        small("AllUpGradeMax", "ALL MAX", rect((-300, 230), (280, 110)), "Purple"),
        small("AutoChoose", "AUTO", rect((0, 230), (280, 110)), "Purple"),
        small("AutoChooseGetAll", "AUTO ALL", rect((300, 230), (280, 110)), "Purple"),
        label("Begin", "0", rect((-400, 110), (120, 60)), 36, GREY_DARK, bold=False),
        slider("Slider", rect((0, 110), (600, 80)), 0, 10, 5),
        label("End", "10", rect((400, 110), (120, 60)), 36, GREY_DARK, bold=False),
        label("Begin1", "0", rect((-400, 10), (120, 60)), 36, GREY_DARK, bold=False),
        slider("Slider1", rect((0, 10), (600, 80)), 0, 1, 0.5),
        label("End1", "1", rect((400, 10), (120, 60)), 36, GREY_DARK, bold=False),
        field("RotateTime", rect((left, -120), (420, 100)), "rotate time"),
        small("Rotate", "ROTATE", rect((125, -120), (200, 110))),
        small("EndRotate", "STOP", rect((345, -120), (200, 110))),
        field("FovValue", rect((left, -250), (420, 100)), "fov"),
        small("SetFov", "SET FOV", rect((right, -250), (420, 110))),
        field("FovValue1", rect((left, -380), (420, 100)), "fov 2"),
        small("SetFov1", "SET FOV 2", rect((right, -380), (420, 110))),
        small("CBack", "CAMERA BACK", rect((0, -520), (520, 110)), "Orange"),
        label("DebugHint", "Back key closes this panel", rect((0, -650), (800, 70)), 38, GREY_DARK, bold=False),
    )
    for row in rows:  # the rows run from +760 to -650: centred on the card
        row["components"][0]["fields"]["anchoredPosition"][1] -= 55
    bg = node("Bg", full(), [image("#1A1A33B0", None, raycast=True), {"type": "CanvasGroup", "fields": {"alpha": 0}}],
              popup_card(rect((0, 0), (1000, 1600)), rows, "White"), active=False)
    return screen("DebugUI", "DebugUI", [bg])


# ---- start screen, coin offer, next-day gift and settings (ui-b) --------------------------------

PINK, PINK_DARK = "#FF8FB8", "#C45C86"
PURPLE, PURPLE_DARK = "#A98BF0", "#7257B8"
# Stand-in colours of the art's raised buttons, by the art's colour name.
STAND_IN = {"Green": (GREEN, GREEN_DARK), "Blue": (BLUE, BLUE_DARK), "Yellow": (YELLOW, YELLOW_DARK),
            "Orange": (ORANGE, ORANGE_DARK), "Pink": (PINK, PINK_DARK), "Grey": (GREY, GREY_DARK),
            "Purple": (PURPLE, PURPLE_DARK)}


def icon_image(name, stand_in="#FFFFFF"):
    """A simple picture from the art, or a tinted rounded stand-in while it is missing."""
    if art(name):
        return image(WHITE, sprite(name), "Simple")
    return image(stand_in, ROUNDED)


def raised(name, rt, colour, kids=(), active=True, bounce=False):
    """A clickable raised button in one of the art's colours; the art's sprite has its own lip,
    the stand-in gets a darker one under it."""
    face, lip_colour = STAND_IN[colour]
    if art("Button" + colour):
        comps = [image(WHITE, sprite("Button" + colour, True), raycast=True)]
    else:
        comps = [image(face, raycast=True)]
    comps.append({"type": "Button", "fields": {"pressedColor": "#D9D9D9"}})
    if BUTTON_AUDIO:
        comps.append({"type": "ButtonAudioExtension", "fields": {"mClickAudio": "Button_Click"}})
    if bounce:
        comps.append({"type": "ButtonExtension", "fields": {"mType": "Animated"}})
    body = node(name, rt, comps, flat(*kids), active)
    if art("Button" + colour):
        return [body]
    f = rt["fields"]
    lip = {"type": "RectTransform", "fields": dict(f)}
    lip["fields"]["anchoredPosition"] = [f["anchoredPosition"][0], f["anchoredPosition"][1] - 12]
    return [node(name + "Lip", lip, [image(lip_colour)], active=active), body]


def caption(name, value, rt, size=60, color=WHITE):
    return label(name, value, rt, size, color)


def glyph_caption(glyph_kids, glyph_size, value, button_width, size, color=WHITE, name="Label"):
    """A picture at the button's left and its text centred in the room to its right, so the two
    never touch however wide the text is."""
    pad, gap = 40, 16
    gx = -button_width / 2 + pad + glyph_size / 2
    left, right = gx + glyph_size / 2 + gap, button_width / 2 - pad
    return [node("Glyph", rect((gx, 4), (glyph_size, glyph_size)), glyph_kids),
            caption(name, value, rect(((left + right) / 2, 0), (right - left, 120)), size, color)]


def close_button(pos):
    return raised("Close", rect(pos, (120, 120)), "Orange",
                  [node("Glyph", rect(size=(80, 80)), [icon_image("IconClose")]) if art("IconClose")
                   else caption("X", "X", full(), 60)])


def popup_card(rt, kids, colour="Cream"):
    """The card of a dimmed popup: the art's rounded panel (or the stand-in) with a soft shadow."""
    f = rt["fields"]
    shadow = {"type": "RectTransform", "fields": dict(f)}
    shadow["fields"]["anchoredPosition"] = [f["anchoredPosition"][0] + 6, f["anchoredPosition"][1] - 18]
    face = image(WHITE, sprite("Panel" + colour, True)) if art("Panel" + colour) else image(PANEL, sprite("Panel", True))
    return [node("CardShadow", shadow, [image(SHADE, sprite("PanelWhite", True) if art("PanelWhite") else ROUNDED)]),
            node("Card", rt, [face], flat(*kids))]


def skin_cell():
    base = "GameBegin/ScorllView/Item"
    return node("Item", rect(size=(300, 360)), [
        {"type": "GameBeginScrollViewItem", "fields": {
            "mIcon": base + "/Icon", "mName": base + "/Name", "mLock": base + "/Lock",
            "mSelectFrame": base + "/Frame"}}], [
        node("Frame", rect((0, 20), (324, 324)), [image("#FFD23F", sprite("PanelWhite", True) if art("PanelWhite")
                                                        else ROUNDED)], active=False),
        node("Icon", rect((0, 20), (256, 256)), [image(WHITE, None)]),
        # In the cell's top corner, clear of the name and inside the cell's own rectangle.
        node("Lock", rect((92, 120), (84, 84)), [icon_image("Lock", GREY_DARK)], active=False),
        label("Name", "", rect((0, -165), (320, 60)), 42, INK),
    ], active=False)


def skin_buttons():
    """The five buttons for the selected skin, one place: the carousel shows one at a time."""
    def here():
        return rect((0, 300), (500, 136), (0.5, 0))
    return flat(
        raised("UseBtn", here(), "Green", [caption("Label", "USE", full(), 64)], active=False),
        raised("UseEdBtn", here(), "Grey", [
            node("Glyph", rect((-120, 4), (80, 80)), [icon_image("IconCheck")]),
            caption("Label", "IN USE", rect((40, 0), (320, 120)), 60)], active=False),
        raised("CoinBtn", here(), "Yellow", [
            node("Glyph", rect((-130, 4), (96, 96)), [coin_image((96, 96))]),
            caption("CoinText", "0", rect((40, 0), (320, 120)), 64, INK)], active=False),
        raised("WatchAdBtn", here(), "Blue", [
            node("Glyph", rect((-130, 4), (96, 96)), [icon_image("Advert", BLUE_DARK)]),
            caption("WatchAdText", "0/0", rect((40, 0), (320, 120)), 64)], active=False),
        raised("GiftBtn", here(), "Pink", glyph_caption([icon_image("Gift", PINK_DARK)], 96, "GIFT HERO", 500, 50),
               active=False),
    )


@screen_of
def GameBegin():
    bottom, top = (0.5, 0), (0.5, 1)
    white_panel = sprite("PanelWhite", True) if art("PanelWhite") else ROUNDED
    # The carousel and the hero's line sit above the hero on the road, the buttons below it, so
    # the skin being browsed shows on the hero itself.
    carousel = node("ScorllView", full(), [
        image("#FFFFFF00", None, raycast=True),
        {"type": "SnapScrollView", "fields": {"content": "GameBegin/ScorllView/Cells", "panelSpacing": 330,
                                              "snapDuration": 0.25}},
        {"type": "GameBeginScrollView", "fields": {"mScrollview": "GameBegin/ScorllView",
                                                   "mItem": "GameBegin/ScorllView/Item"}}], flat(
        node("Strip", rect((0, -600), (1160, 400), top), [image("#FFFFFF66", white_panel)]),
        node("Cells", rect((0, -600), (300, 360), top)),
        skin_cell(),
        raised("PrevBtn", rect((70, -600), (110, 110), (0, 1)), "Purple",
               [node("Glyph", rect(size=(76, 76)), [icon_image("IconArrowLeft")])] if art("IconArrowLeft")
               else [caption("Label", "<", full(), 64)]),
        raised("NextBtn", rect((-70, -600), (110, 110), (1, 1)), "Purple",
               [node("Glyph", rect(size=(76, 76)), [icon_image("IconArrowRight")])] if art("IconArrowRight")
               else [caption("Label", ">", full(), 64)]),
        node("NoticePill", rect((0, -880), (960, 130), top), [image("#FFFFFFEB", white_panel)], [
            label("Notice", "", rect(stretch=(36, 8, 36, 8)), 38, INK, bold=False)]),
        skin_buttons(),
    ))
    boosters = [node(n, rect((0, 0), (10, 10), bottom), [image(WHITE, None, raycast=True), {"type": "Button"}],
                     active=False) for n in ("Dash", "Magent", "Sheild")]
    return screen("GameBegin", "GameBeginUI", flat(
        carousel,
        node("LevelPill", rect((0, -250), (460, 116), top), [image("#FFFFFFEB", white_panel)], [
            label("Level", "LEVEL 1", full(), 66, INK)]),
        raised("SettingBtn", rect((105, -110), (130, 130), (0, 1)), "Blue",
               [node("Glyph", rect((0, 4), (96, 96)), [icon_image("Gear")])]),
        raised("giftTop", rect((105, -290), (130, 130), (0, 1)), "Pink", [
            node("Glyph", rect((0, 4), (100, 100)), [icon_image("Gift", PINK_DARK)]),
            label("Caption", "GIFT", rect((0, -98), (200, 56)), 40, INK)]),
        raised("CoinTop", rect((-105, -290), (130, 130), (1, 1)), "Yellow", [
            node("Glyph", rect((0, 4), (96, 96)), [coin_image((96, 96))]),
            label("Plus", "+", rect((44, 40), (60, 60)), 56, GREEN_DARK),
            label("Caption", "FREE", rect((0, -98), (200, 56)), 40, INK)]),
        boosters,
        raised("BeginBtn", rect((0, 120), (660, 160), bottom), "Green",
               [caption("Label", "START", full(), 84)], bounce=True),
    ))


@screen_of
def GameGetCoin():
    return screen("GameGetCoin", "GameGetCoin", [
        node("Content", full(), [], popup_card(rect((0, 0), (860, 1020)), flat(
            label("Title", "FREE COINS", rect((0, 400), (760, 130)), 84),
            close_button((390, 470)),
            node("Glow", rect((0, 140), (360, 360)), [image("#FFE9A8", sprite("PanelWhite", True) if art("PanelWhite")
                                                            else ROUNDED)]),
            node("Icon", rect((0, 140), (280, 280)), [coin_image((280, 280))]),
            label("Notice", "", rect((0, -120), (760, 150)), 50, INK),
            raised("WatchAdBtn", rect((0, -340), (620, 170)), "Blue",
                   glyph_caption([icon_image("Advert", BLUE_DARK)], 104, "GET COINS", 620, 60), bounce=True),
        ))),
    ])


@screen_of
def GameNextDay():
    return screen("GameNextDay", "GameNextDay", [
        node("Content", full(), [], popup_card(rect((0, 0), (860, 1120)), flat(
            # Narrower than the card's top so the close button in its corner stays clear.
            label("Title", "NEXT-DAY GIFT", rect((-20, 440), (620, 130)), 70),
            close_button((390, 520)),
            # Turns behind the hero once it is claimed.
            node("Shine", rect((0, 160), (430, 430)), [image(WHITE, sprite("Shine"), "Simple")
                                                       if art("Shine") else image("#FFE9A8", ROUNDED)], active=False),
            node("HeroBack", rect((0, 160), (340, 340)), [image(WHITE, sprite("PanelPink", True))
                                                          if art("PanelPink") else image(PINK, ROUNDED)]),
            node("Hero", rect((0, 160), (256, 256)), [image(WHITE, None)]),
            label("HeroName", "", rect((0, -60), (760, 90)), 66, INK),
            # Takes the hint's place once the hero is the player's.
            label("Unlocked", "UNLOCKED!", rect((0, -150), (600, 90)), 64, GREEN_DARK, active=False),
            label("Hint", "A new hero for coming back on another day", rect((0, -150), (760, 110)), 40,
                  GREY_DARK, bold=False),
            raised("Get", rect((0, -380), (620, 170)), "Green", [caption("Label", "CLAIM", full(), 72)],
                   bounce=True),
            raised("Got", rect((0, -380), (620, 170)), "Grey", [caption("GotText", "CLAIMED", full(), 56)],
                   active=False),
        ))),
    ])


def switch_row(key, caption_text, icon, y):
    base = "GameSetting/Content/Card/" + key
    if art("ToggleOn"):
        body = [image(WHITE, sprite("ToggleOn"), "Simple", raycast=True)]
    else:
        body = [image(GREEN, raycast=True)]
    comps = body + [{"type": "Button", "fields": {"transition": "None"}}]
    if BUTTON_AUDIO:
        comps.append({"type": "ButtonAudioExtension", "fields": {"mClickAudio": "Button_Click"}})
    return [
        node(key + "Badge", rect((-300, y), (120, 120)), [image(WHITE, sprite("ButtonPurple", True))
                                                           if art("ButtonPurple") else image(PURPLE)], [
            node("Glyph", rect((0, 4), (84, 84)), [icon_image(icon)])]),
        label(key + "Label", caption_text, rect((-40, y), (360, 90)), 50, INK, "MiddleLeft"),
        node(key, rect((250, y), (200, 100)), comps),
    ]


@screen_of
def GameSetting():
    fields = {}
    if art("ToggleOn") and art("ToggleOff"):
        fields = {"mOnSprite": sprite("ToggleOn"), "mOffSprite": sprite("ToggleOff")}
    else:
        fields = {"mOnColor": GREEN, "mOffColor": GREY}
    return screen("GameSetting", "GameSetting", [
        node("Content", full(), [], popup_card(rect((0, 0), (860, 960)), flat(
            label("Title", "SETTINGS", rect((0, 370), (700, 130)), 84),
            close_button((390, 440)),
            switch_row("Music", "MUSIC", "IconMusic", 170),
            switch_row("Sound", "SOUNDS", "IconSound", 0),
            switch_row("Vibrate", "VIBRATION", "IconVibrate", -170),
            label("Hint", "Kept on this device", rect((0, -370), (700, 70)), 38, GREY_DARK, bold=False),
        ))),
    ], fields)


# ---- writing ---------------------------------------------------------------------------------

def fix_refs(obj, path):
    """Input fields and sliders name their parts by path inside the file."""
    name = path + "/" + obj["name"] if path else obj["name"]
    for comp in obj.get("components", []):
        f = comp.get("fields", {})
        if comp["type"] == "InputField" and f.get("textComponent") == "":
            f["textComponent"] = name + "/Text"
            f["placeholder"] = name + "/Placeholder"
        if comp["type"] == "Slider" and f.get("fillRect") == "":
            f["fillRect"] = name + "/FillArea/Fill"
            f["handleRect"] = name + "/HandleArea/Handle"
    for child in obj.get("children", []):
        fix_refs(child, name)


def write(name):
    data = SCREENS[name]()
    fix_refs(data["root"], "")
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".prefab")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    return path


def main(argv):
    global OUT
    args = argv[1:]
    if args[:1] == ["--out"] and len(args) > 1:  # scripts/check-art makes them in a scratch folder
        OUT, args = args[1], args[2:]
    names = args or sorted(SCREENS)
    for n in names:
        if n not in SCREENS:
            sys.exit("unknown screen '%s' (known: %s)" % (n, ", ".join(sorted(SCREENS))))
    # Made in a scratch folder and put in place at the end; a screen edited by hand, or one of your
    # own, is left alone (owned.py).
    dest = OUT
    with owned.Output(dest, "make-screens", partial=bool(args)) as OUT:
        for n in names:
            write(n)
    OUT = dest
    for n in names:
        print(os.path.relpath(os.path.join(OUT, n + ".prefab")))


if __name__ == "__main__":
    main(sys.argv)
