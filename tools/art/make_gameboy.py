"""The mini-game's art under Gameboy/: the handheld console the game is
played on, the sky of its screen, the ground strip that repeats along the
course, the three kinds of block, the floating seed and the running cat
(a skeleton with one looping "run").

Sizes are canvas units of the 1280 x 720 screen (the game draws every
picture at its natural size). The cat faces right, the way it runs: the
ground scrolls to the left beneath it.
"""

import math

import make_world
from rig import Part, Rig, swing
from svgkit import circle, dark, ellipse, light, line, path, poly, rect, shadow, write_svg

FOLDER = "Gameboy/"

# The console (docs/art.md palette: the purple of the mini-game's icon).
CONSOLE_W, CONSOLE_H = 1080, 560
SCREEN_W, SCREEN_H = 640, 400          # the play area, centred in the console
BEZEL = 24
PURPLE = "#9b5de5"
BEZEL_C = "#2b2d42"

# The play area's ground: its surface lies GROUND_TOP px below the picture's top.
GROUND_W, GROUND_H, GROUND_TOP = 160, 100, 10
GRASS = "#6cc04a"
EARTH = "#9a6433"

CAT = "#f4a259"        # an orange tabby
CAT_STRIPE = "#d9822b"
CAT_BELLY = "#fff1dc"


def console():
    cx, cy = CONSOLE_W / 2, CONSOLE_H / 2
    sx, sy = cx - SCREEN_W / 2 - BEZEL, cy - SCREEN_H / 2 - BEZEL
    items = [
        rect(10, 14, CONSOLE_W - 20, CONSOLE_H - 20, "#000000", rx=70, opacity=0.18),
        rect(8, 6, CONSOLE_W - 16, CONSOLE_H - 18, PURPLE, dark(PURPLE), 6, rx=70),
        ellipse(150, 70, 110, 34, light(PURPLE, 0.5), opacity=0.55),
        # the screen's bezel and the play area beneath the game
        rect(sx, sy, SCREEN_W + 2 * BEZEL, SCREEN_H + 2 * BEZEL, BEZEL_C, dark(BEZEL_C, 0.7), 4, rx=26),
        rect(cx - SCREEN_W / 2, cy - SCREEN_H / 2, SCREEN_W, SCREEN_H, "#bfe9ff"),
        circle(sx + 16, sy + 16, 5, "#e63946", opacity=0.9),
    ]
    # The direction pad on the left.
    px, py = (sx / 2), cy + 20
    items += [
        circle(px, py, 62, dark(PURPLE, 0.85), opacity=0.45),
        rect(px - 18, py - 56, 36, 112, "#3a3a4a", "#22222c", 4, rx=8),
        rect(px - 56, py - 18, 112, 36, "#3a3a4a", "#22222c", 4, rx=8),
        rect(px - 14, py - 52, 28, 104, "#3a3a4a", rx=6),
        circle(px, py, 9, "#2a2a36"),
        ellipse(px - 8, py - 40, 5, 8, "#6a6a7a", opacity=0.7),
    ]
    # The two round buttons on the right (the jump button is the upper one).
    bx = CONSOLE_W - sx / 2
    for x, y, c in ((bx + 30, cy - 14, "#e63946"), (bx - 34, cy + 44, "#ffb703")):
        items += [circle(x, y + 4, 32, "#000000", opacity=0.2), circle(x, y, 32, c, dark(c), 5),
                  ellipse(x - 10, y - 12, 10, 7, light(c, 0.6))]
    # Start and select under the screen, a speaker grille at the lower right.
    for x in (cx - 60, cx + 20):
        items.append(rect(x, CONSOLE_H - 40, 40, 14, "#3a3a4a", "#22222c", 3, rx=7))
    for i in range(4):
        x = CONSOLE_W - 150 + i * 18
        items.append(line(x, CONSOLE_H - 30, x + 22, CONSOLE_H - 70, dark(PURPLE, 0.7), 6))
    write_svg(FOLDER + "Console", CONSOLE_W, CONSOLE_H, items,
              "The handheld console, centred on the screen; its play area (640 x 400) lies in the middle.")


def sky():
    w, h = SCREEN_W, SCREEN_H
    items = [
        rect(0, 0, w, h, "#bfe9ff"),
        rect(0, 0, w, 90, "#a6dcf7"),
        circle(528, 78, 50, "#ffe58a", opacity=0.5),
        circle(528, 78, 34, "#ffd23f", "#e0a800", 4),
        # the sea on the horizon and a far island
        rect(0, 262, w, h - 262, "#45b6e6"),
        line(0, 262, w, 262, "#2f8fd8", 4),
        path("M 60 264 Q 130 206 210 264 Z", "#8fd46b", "#5b9a43", 4),
        path("M 150 236 Q 160 200 150 180", None, "#8a5a2b", 5),
        path("M 150 182 q -20 -6 -30 6 M 150 182 q 20 -8 32 4 M 150 182 q -6 -16 -22 -16 M 150 182 q 8 -16 24 -14",
             None, "#3f8a2a", 5),
        line(20, 292, 90, 292, "#ffffff", 3, opacity=0.55),
        line(380, 306, 470, 306, "#ffffff", 3, opacity=0.55),
    ]
    for cx, cy, s in ((110, 70, 1.0), (330, 120, 0.8), (470, 190, 0.6)):
        items += [ellipse(cx, cy, 44 * s, 18 * s, "#ffffff", opacity=0.9),
                  ellipse(cx - 22 * s, cy - 10 * s, 24 * s, 18 * s, "#ffffff", opacity=0.9),
                  ellipse(cx + 16 * s, cy - 14 * s, 22 * s, 20 * s, "#ffffff", opacity=0.9)]
    write_svg(FOLDER + "Sky", w, h, items, "The sky and sea behind the course; fills the play area.")


def ground():
    w, h, top = GROUND_W, GROUND_H, GROUND_TOP
    items = [
        rect(-2, top, w + 4, h - top + 2, EARTH),
        rect(-2, top, w + 4, 20, GRASS),
        # what crosses the edges runs the whole width, so the strip repeats without a seam
        line(-2, top + 20, w + 2, top + 20, dark(EARTH, 0.72), 4),
        line(-2, top, w + 2, top, "#3f8a2a", 4),
        line(-2, top + 7, w + 2, top + 7, light(GRASS, 0.35), 3, opacity=0.8),
    ]
    for x in (24, 78, 128):
        items.append(poly([(x - 6, top + 1), (x - 2, top - 8), (x + 1, top + 1)], GRASS, "#3f8a2a", 2))
        items.append(poly([(x + 1, top + 1), (x + 5, top - 6), (x + 8, top + 1)], GRASS, "#3f8a2a", 2))
    for x, y, r in ((30, 52, 6), (96, 70, 5), (138, 46, 4), (60, 86, 4), (116, 90, 3)):
        items.append(ellipse(x, y, r * 1.4, r, light(EARTH, 0.3), dark(EARTH, 0.72), 2))
    write_svg(FOLDER + "Ground", w, h, items,
              "A length of the course's ground; repeats along x. The surface is 10 px below the top.")


def blocks():
    # The crate.
    w, h = 72, 64
    c = "#c8893f"
    write_svg(FOLDER + "Block01", w, h, [
        rect(3, 3, w - 6, h - 6, c, dark(c), 5, rx=6),
        line(8, 22, w - 8, 22, dark(c, 0.75), 3), line(8, 42, w - 8, 42, dark(c, 0.75), 3),
        line(12, h - 10, w - 12, 10, dark(c, 0.7), 5),
        ellipse(18, 12, 10, 4, light(c, 0.5), opacity=0.8),
        circle(10, 10, 2, dark(c, 0.5)), circle(w - 10, 10, 2, dark(c, 0.5)),
        circle(10, h - 10, 2, dark(c, 0.5)), circle(w - 10, h - 10, 2, dark(c, 0.5)),
    ], "A wooden crate; its bottom edge stands on the ground.")
    # The boulder.
    w, h = 110, 48
    c = "#a9b4bf"
    write_svg(FOLDER + "Block02", w, h, [
        path("M 4 46 Q 2 22 22 12 Q 44 0 70 6 Q 100 10 106 46 Z", c, dark(c), 5),
        path("M 22 14 Q 40 4 60 6 Q 52 12 36 16 Z", "#6cc04a", "#3f8a2a", 3),
        ellipse(34, 24, 12, 6, light(c, 0.55), opacity=0.9),
        path("M 74 26 q 8 6 4 14", None, dark(c, 0.75), 3),
    ], "A low boulder with moss; its bottom edge stands on the ground.")
    # The stump.
    w, h = 56, 84
    c = "#8a5a2b"
    write_svg(FOLDER + "Block03", w, h, [
        path("M 6 20 L 6 80 L 50 80 L 50 20 Z", c, dark(c), 5),
        ellipse(28, 20, 22, 10, "#e9c46a", dark(c), 5),
        ellipse(28, 20, 12, 5, None, "#c9a04a", 2),
        line(16, 36, 16, 70, dark(c, 0.75), 3), line(36, 40, 36, 74, dark(c, 0.75), 3),
        path("M 44 12 q 6 -12 10 -10 q 0 8 -10 10", "#7ccf4f", "#3f8a2a", 2),
        ellipse(12, 44, 3, 10, light(c, 0.4), opacity=0.7),
    ], "A tall tree stump; its bottom edge stands on the ground.")


def seed():
    items = [circle(28, 28, 27, "#ffd23f", opacity=0.3), circle(28, 28, 20, "#fff3b0", opacity=0.45)]
    items += make_world.seed_icon(28, 30, 0.8)
    write_svg(FOLDER + "Seed", 56, 56, items, "A seed to catch, glowing; floats above the course.")


def cat():
    folder = FOLDER + "Cat/"
    out = dark(CAT)
    body = Part(folder + "Body", 92, 52, [
        ellipse(46, 26, 42, 21, CAT, out),
        path("M 14 34 Q 46 52 78 34 Q 62 44 46 44 Q 28 44 14 34 Z", CAT_BELLY),
        path("M 30 8 q -4 8 0 14 M 44 6 q -4 9 0 16 M 58 8 q -4 8 0 14", None, CAT_STRIPE, 4),
        ellipse(32, 14, 12, 5, light(CAT, 0.5), opacity=0.8),
    ], "The cat's body, facing right; centre on the body bone.")
    head = Part(folder + "Head", 60, 58, [
        poly([(10, 24), (12, 2), (28, 14)], CAT, out, 4),
        poly([(34, 12), (48, 2), (50, 24)], CAT, out, 4),
        poly([(15, 18), (16, 9), (23, 15)], "#ffb3b3"),
        poly([(38, 14), (45, 9), (46, 18)], "#ffb3b3"),
        ellipse(30, 34, 24, 20, CAT, out, 5),
        ellipse(42, 42, 12, 8, CAT_BELLY),
        path("M 20 18 q 2 6 0 10", None, CAT_STRIPE, 3),
        ellipse(39, 31, 4, 6, "#2b2320"), circle(38, 29, 1.8, "#ffffff"),
        ellipse(52, 38, 3, 2.4, "#e56b6f"),
        path("M 52 42 q -3 4 -7 2", None, "#6b3a2a", 2),
        line(46, 40, 58, 37, "#6b3a2a", 1.5), line(46, 43, 58, 44, "#6b3a2a", 1.5),
        ellipse(20, 26, 6, 4, light(CAT, 0.5), opacity=0.8),
    ], "The cat's head, looking right; neck at the left.")
    tail = Part(folder + "Tail", 44, 44, [
        path("M 40 38 Q 14 38 10 20 Q 8 8 16 4", None, out, 14),
        path("M 40 38 Q 14 38 10 20 Q 8 8 16 4", None, CAT, 8),
        path("M 14 12 q 6 2 6 -4", None, CAT_STRIPE, 3),
    ], "The tail; its root at the lower right, its tip curled up.")
    leg = Part(folder + "Leg", 16, 34, [
        rect(3, 2, 10, 26, CAT, out, 3, rx=5), ellipse(8, 29, 7, 4, CAT_BELLY, out, 3),
    ], "A near leg; hip at the top, paw at the bottom.")
    far = dark(CAT, 0.82)
    leg_far = Part(folder + "LegFar", 16, 34, [
        rect(3, 2, 10, 26, far, dark(far), 3, rx=5), ellipse(8, 29, 7, 4, dark(CAT_BELLY, 0.85), dark(far), 3),
    ], "A far leg, a shade darker.")
    # The shadow is no part of the skeleton: it stays on the ground while the cat jumps.
    write_svg(FOLDER + "CatShadow", 100, 16, [shadow(50, 8, 48, 7)], "The shadow under the cat, on the ground.")

    r = Rig(FOLDER + "Cat", "cat")
    r.bone("root").bone("body", "root", -4, 40)
    r.bone("legBF", "body", -22, -8).bone("legFF", "body", 30, -8)
    r.bone("tail", "body", -40, 6).bone("legBN", "body", -30, -10).bone("legFN", "body", 22, -10)
    r.bone("head", "body", 40, 18)
    for s, a in (("legBF", "legFar"), ("legFF", "legFar"), ("tail", "tail"),
                 ("body", "body"), ("legBN", "leg"), ("legFN", "leg"), ("head", "head")):
        r.slot(s, s, a)
    for s in ("legBF", "legFF"):
        r.attach("default", s, "legFar", leg_far.resource, leg_far.size, 0, -15)
    for s in ("legBN", "legFN"):
        r.attach("default", s, "leg", leg.resource, leg.size, 0, -15)
    r.attach("default", "tail", "tail", tail.resource, tail.size, -14, 16)
    r.attach("default", "body", "body", body.resource, body.size)
    r.attach("default", "head", "head", head.resource, head.size, 8, 10)
    period = 0.36

    def bounce(height):
        # Two pushes per stride: up at each quarter, down at the half.
        keys = []
        for i in range(9):
            t = period * i / 8
            keys.append({"time": round(t, 4), "x": 0, "y": round(height * abs(math.sin(2 * math.pi * i / 8)), 2)})
        return keys

    r.animation("run", period, bones={
        "body": {"translate": bounce(4), "rotate": swing(period, 3)},
        "legFN": {"rotate": swing(period, 38)},
        "legFF": {"rotate": swing(period, 38, 0.12)},
        "legBN": {"rotate": swing(period, 38, 0.5)},
        "legBF": {"rotate": swing(period, 38, 0.62)},
        "head": {"rotate": swing(period, 4, 0.25)},
        "tail": {"rotate": swing(period, 10, 0.4)},
    })
    r.write()
    return r


def make():
    console()
    sky()
    ground()
    blocks()
    seed()
    return [cat()]
