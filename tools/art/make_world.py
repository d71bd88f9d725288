"""Ground, decorations, water, shore, nest, bubbles, progress bar, effects
and small resource icons of the island, drawn as SVG."""

import math
import random

from svgkit import (blob, circle, dark, ellipse, group, light, line, mirrored, mix, path, poly, rect, shadow, star,
                    write_svg, f)

# The grid: a tile owns a rectangle 362.5 x 272 picture pixels centred on its
# position. Pictures are 370 x 280 so neighbours overlap by a few pixels and
# no water shows at the seams.
TW, TH = 370, 280
FACE_X, FACE_Y, FACE_W, FACE_H = (TW - 362.5) / 2, (TH - 272) / 2, 362.5, 272

GROUND = {
    1: ("Grass", "#6cc04a"),
    2: ("Beach", "#f4d99b"),
    3: ("Ocean", "#45b6e6"),
    4: ("Sand", "#e9c46a"),
    5: ("Metal", "#a9b4bf"),
    6: ("Soil", "#9a6433"),
}
VIEWS = {1: 3, 2: 2, 3: 2, 4: 2, 5: 1, 6: 3}       # maxview + 1 of each kind
DECOS = {1: 4, 2: 3, 3: 2, 4: 3, 5: 2, 6: 4}       # maxdeco of each kind


def face(colour, inner):
    """Under-fill to the picture's edge (hides seams), then the outlined face."""
    return [rect(0, 0, TW, TH, colour),
            *inner,
            rect(FACE_X + 2, FACE_Y + 2, FACE_W - 4, FACE_H - 4, None, dark(colour, 0.72), 4, rx=12)]


def tufts(rng, colour, n, area=(30, 30, 310, 220)):
    out = []
    x0, y0, w, h = area
    for _ in range(n):
        x, y = x0 + rng.random() * w, y0 + rng.random() * h
        out.append(path("M %s %s l -6 -12 M %s %s l 0 -15 M %s %s l 6 -12" % (
            f(x - 3), f(y), f(x), f(y), f(x + 3), f(y)), None, colour, 3))
    return out


def grass(view):
    c = "#6cc04a"
    rng = random.Random(10 + view)
    inner = [ellipse(120, 90, 70, 30, light(c, 0.18)), ellipse(260, 190, 80, 34, light(c, 0.18))]
    inner += tufts(rng, dark(c, 0.8), 14)
    if view == 1:
        for _ in range(9):
            x, y = 40 + rng.random() * 290, 40 + rng.random() * 200
            col = rng.choice(["#ffffff", "#ffe066", "#ff9ecb"])
            inner += [circle(x + dx, y + dy, 5, col) for dx, dy in ((-5, 0), (5, 0), (0, -5), (0, 5))]
            inner.append(circle(x, y, 3.5, "#f4a300"))
    if view == 2:
        for x, y in ((90, 200), (150, 165), (215, 140), (285, 100)):
            inner.append(ellipse(x, y, 24, 13, "#c9c2b2", "#8f887a", 3))
        for _ in range(4):
            x, y = 40 + rng.random() * 280, 40 + rng.random() * 190
            inner.append(path(blob(x, y, 22, 12, 7, 0.25, x), dark(c, 0.86)))
    return face(c, inner)


def beach(view):
    c = "#f4d99b"
    rng = random.Random(20 + view)
    sea = "#5cc8ef"
    inner = [path("M 0 %s Q 90 %s 185 %s T 370 %s L 370 280 L 0 280 Z" % (196, 176, 200, 188), sea),
             path("M 0 %s Q 90 %s 185 %s T 370 %s" % (196, 176, 200, 188), None, "#ffffff", 7),
             path("M 30 224 q 20 -8 40 0 M 200 236 q 20 -8 40 0 M 300 222 q 16 -6 32 0", None, light(sea, 0.5), 4)]
    for _ in range(10):
        inner.append(circle(30 + rng.random() * 310, 30 + rng.random() * 130, 3, dark(c, 0.85)))
    if view == 1:
        inner.append(path("M 70 110 q 12 -18 24 0 z", "#ffb4a2", "#d1786a", 3))
        inner.append(path("M 250 70 q 10 -16 20 0 z", "#fff1e6", "#c9a98f", 3))
        inner.append(path("M 150 60 Q 185 40 220 60", None, light(c, 0.4), 5))
    return face(c, inner)


def ocean(view):
    c = "#45b6e6"
    rng = random.Random(30 + view)
    inner = [ellipse(185, 140, 150, 100, light(c, 0.12))]
    for _ in range(7):
        x, y = 40 + rng.random() * 270, 40 + rng.random() * 190
        inner.append(path("M %s %s q 14 -10 28 0 q 14 10 28 0" % (f(x), f(y)), None, light(c, 0.55), 4))
    if view == 1:
        inner.append(ellipse(110, 90, 55, 30, "#7fd8e8"))
        for _ in range(8):
            inner.append(circle(40 + rng.random() * 290, 40 + rng.random() * 200, 4, "#ffffff", opacity=0.7))
    return face(c, inner)


def sand(view):
    c = "#e9c46a"
    rng = random.Random(40 + view)
    inner = []
    for i in range(5):
        y = 50 + i * 46
        inner.append(path("M 30 %s Q 110 %s 190 %s T 340 %s" % (f(y), f(y - 16), f(y), f(y - 6)), None,
                          dark(c, 0.86), 4))
        inner.append(path("M 30 %s Q 110 %s 190 %s T 340 %s" % (f(y - 6), f(y - 22), f(y - 6), f(y - 12)), None,
                          light(c, 0.35), 3))
    if view == 1:
        for _ in range(7):
            x, y = 40 + rng.random() * 290, 40 + rng.random() * 200
            inner.append(ellipse(x, y, 9, 6, "#b9a690", "#857360", 2))
    return face(c, inner)


def metal(view):
    c = "#a9b4bf"
    inner = [rect(FACE_X + 14, FACE_Y + 14, FACE_W - 28, FACE_H - 28, light(c, 0.15), dark(c, 0.85), 3, rx=8)]
    inner.append(line(185, 22, 185, 258, dark(c, 0.8), 4))
    inner.append(line(22, 140, 348, 140, dark(c, 0.8), 4))
    for x in (40, 165, 205, 330):
        for y in (36, 120, 160, 244):
            inner.append(circle(x, y, 6, light(c, 0.4), dark(c, 0.7), 2))
    inner.append(path("M 60 60 L 140 60 L 120 80 L 60 80 Z", light(c, 0.5), opacity=0.8))
    return face(c, inner)


def soil(view):
    c = "#9a6433"
    rng = random.Random(60 + view)
    base = c if view != 2 else "#7d4f27"
    inner = []
    for i in range(5):
        y = 46 + i * 48
        inner.append(path("M 28 %s Q 185 %s 342 %s" % (f(y), f(y - 10), f(y)), None, dark(base, 0.75), 9))
        inner.append(path("M 28 %s Q 185 %s 342 %s" % (f(y - 9), f(y - 19), f(y - 9)), None, light(base, 0.25), 4))
    if view == 1:
        for i in range(5):
            for j in range(5):
                x, y = 60 + j * 62 + rng.random() * 10, 38 + i * 48
                inner.append(path("M %s %s q -10 -12 -14 -4 q 6 6 14 4 q 10 -12 14 -4 q -6 6 -14 4" % (f(x), f(y)),
                                  "#7ccf4f", "#3f8a2a", 2))
    if view == 2:
        for _ in range(6):
            inner.append(ellipse(40 + rng.random() * 290, 40 + rng.random() * 200, 10, 7, "#b0a79a", "#6e665c", 2))
    return face(base, inner)


GROUND_DRAW = {1: grass, 2: beach, 3: ocean, 4: sand, 5: metal, 6: soil}


# Decorations: 120 x 120, standing on the point (60, 108): pivot (0.5, 0.1).
DW, DH, GX, GY = 120, 120, 60, 108


def deco(kind, ident):
    sh = shadow(GX, GY, 36, 9)
    if kind == 1:
        if ident == 1:   # bush
            return [sh, path(blob(60, 72, 46, 34, 9, 0.12, 3), "#4fa83a", "#2f6f22"),
                    ellipse(44, 58, 14, 8, "#79cf5c"), circle(76, 80, 5, "#e63946"), circle(52, 88, 5, "#e63946")]
        if ident == 2:   # flowers
            out = [sh, path("M 60 108 L 60 60 M 40 108 L 36 72 M 82 108 L 86 70", None, "#3f8a2a", 5)]
            for x, y, col in ((60, 52, "#ff8fab"), (36, 66, "#ffe066"), (86, 64, "#ffffff")):
                out += [circle(x + 9 * math.cos(a), y + 9 * math.sin(a), 8, col, dark(col, 0.75), 2)
                        for a in [i * 2 * math.pi / 5 for i in range(5)]]
                out.append(circle(x, y, 6, "#f4a300"))
            return out
        if ident == 3:   # rock
            return [sh, path("M 22 106 Q 18 70 46 58 Q 70 44 92 66 Q 106 84 100 106 Z", "#a7a39b", "#6e6a63"),
                    path("M 40 70 Q 52 60 66 62", None, "#d6d2ca", 5)]
        return [sh, rect(50, 72, 20, 36, "#fff1d6", "#c2a47c", 4, rx=8),   # mushroom
                path("M 20 78 Q 22 34 60 32 Q 98 34 100 78 Z", "#e63946", "#9d1d28"),
                circle(44, 54, 7, "#ffffff"), circle(74, 48, 6, "#ffffff"), circle(84, 66, 4, "#ffffff")]
    if kind == 2:
        if ident == 1:   # shell
            return [sh, path("M 24 104 Q 24 50 60 46 Q 96 50 96 104 Z", "#ffd6c9", "#d1786a"),
                    path("M 60 104 L 60 52 M 42 104 L 48 56 M 78 104 L 72 56", None, "#e89a8a", 4)]
        if ident == 2:   # starfish
            return [sh, poly(star(60, 76, 40, 17, 5), "#ff9f43", "#c8621a"),
                    circle(60, 76, 5, "#ffd29c"), circle(48, 66, 3, "#ffd29c"), circle(72, 66, 3, "#ffd29c")]
        return [sh, path("M 56 108 Q 54 70 64 38", None, "#a86d3a", 10),   # palm sapling
                path("M 64 38 Q 30 22 14 46 Q 40 34 64 38 Q 96 20 108 44 Q 86 32 64 38 Q 60 10 80 4 Q 66 22 64 38",
                     "#4fa83a", "#2f6f22", 4)]
    if kind == 3:
        if ident == 1:   # lily pad with a flower
            return [ellipse(60, 90, 48, 20, "#2f9e6e", "#1d6b49"), path("M 60 90 L 100 84 L 96 96 Z", "#45b6e6"),
                    poly(star(58, 78, 20, 9, 6), "#ff9ecb", "#c9578a", 3), circle(58, 78, 6, "#ffe066")]
        return [ellipse(60, 100, 50, 12, "#ffffff", opacity=0.6),   # rock in the water
                path("M 24 100 Q 26 60 56 54 Q 90 54 96 100 Z", "#8d99a6", "#58636e"),
                path("M 40 70 Q 54 60 70 64", None, "#c3ccd5", 5)]
    if kind == 4:
        if ident == 1:   # dune grass
            return [sh] + [path("M %s 108 Q %s 60 %s %s" % (f(x), f(x + d / 2), f(x + d), f(30 + abs(d))), None,
                                col, 6)
                           for x, d, col in ((40, -24, "#9bb85a"), (54, 10, "#b5cf6b"), (66, 30, "#8aa64c"),
                                             (78, -6, "#a3c05f"))]
        if ident == 2:   # pebbles
            return [sh, ellipse(42, 96, 20, 13, "#c9b8a3", "#8d7b66", 4), ellipse(78, 98, 16, 11, "#a9b4bf", "#6e7a86", 4),
                    ellipse(60, 78, 14, 10, "#e0d2bf", "#9c8a74", 4)]
        return [sh, rect(26, 60, 68, 46, "#f2c76e", "#b8893a", 4),   # sandcastle
                rect(18, 40, 24, 66, "#f2c76e", "#b8893a", 4), rect(78, 40, 24, 66, "#f2c76e", "#b8893a", 4),
                rect(50, 80, 20, 26, "#b8893a", rx=8), path("M 90 40 L 90 16 L 106 22 L 90 28", "#e63946", "#9d1d28", 3)]
    if kind == 5:
        if ident == 1:   # crate
            return [sh, rect(24, 44, 72, 62, "#c8894a", "#7d4f27", 5, rx=4),
                    path("M 28 48 L 92 102 M 92 48 L 28 102", None, "#9a6433", 6), rect(24, 44, 72, 62, None, "#7d4f27", 5, rx=4)]
        return [sh, rect(32, 36, 56, 70, "#3f7fbf", "#24527f", 5, rx=10),   # barrel
                line(32, 56, 88, 56, "#24527f", 5), line(32, 86, 88, 86, "#24527f", 5),
                rect(40, 42, 10, 56, "#6ea4db", rx=5)]
    if kind == 6:
        if ident == 1:   # sprout
            return [sh, ellipse(60, 104, 24, 7, "#6e4420"),
                    path("M 60 104 L 60 70 M 60 78 Q 34 58 30 76 Q 44 86 60 78 M 60 70 Q 84 46 92 64 Q 78 78 60 70",
                         "#7ccf4f", "#3f8a2a", 4)]
        if ident == 2:   # carrot
            return [sh, path("M 46 92 Q 60 118 74 92 Z", "#ff8c1a", "#b35a00", 4),
                    path("M 60 92 Q 44 56 52 40 M 60 92 Q 62 50 72 36 M 60 92 Q 76 62 90 54", None, "#4fa83a", 7)]
        if ident == 3:   # wheat
            out = [sh]
            for x in (42, 60, 78):
                out.append(path("M %s 108 L %s 40" % (f(x), f(x + 4)), None, "#c99a2e", 4))
                out += [ellipse(x + 4 + s * 6, y, 6, 10, "#f2c14e", "#b8893a", 2)
                        for y in (36, 52, 68) for s in (-1, 1)]
            return out
        return [sh, path("M 20 80 Q 20 48 60 48 Q 100 48 100 80 Q 100 108 60 108 Q 20 108 20 80 Z",
                         "#ff9f1c", "#b8650a"),   # pumpkin
                path("M 60 50 Q 46 78 60 106 M 60 50 Q 74 78 60 106", None, "#d17a12", 4),
                path("M 60 50 Q 58 36 68 30", None, "#3f8a2a", 7), ellipse(38, 64, 8, 5, "#ffc46b")]
    raise ValueError(kind)


def world():
    names = []
    for kind, (label, _) in GROUND.items():
        for view in range(VIEWS[kind]):
            names.append(write_svg("TilePrefabs/Tile%02d%02d" % (kind, view), TW, TH, GROUND_DRAW[kind](view),
                                   "%s ground, look %d. The face fills 362.5 x 272, the grid cell; pivot: centre."
                                   % (label, view)))
        for ident in range(1, DECOS[kind] + 1):
            names.append(write_svg("TileObjectPrefab/TileObject%02d%02d" % (kind, ident), DW, DH, deco(kind, ident),
                                   "Decoration %d of %s ground. Stands on (60, 108): pivot (0.5, 0.1)." % (ident, label)))
    island()
    effects()
    icons()
    return names


def island():
    # Sea: 256 x 256, tiles seamlessly (every mark lies inside or wraps whole).
    sea = "#2f8fd8"
    items = [rect(0, 0, 256, 256, sea)]
    for x, y in ((30, 40), (150, 20), (90, 120), (200, 150), (20, 200), (140, 220)):
        for dx in (-256, 0, 256):
            items.append(path("M %s %s q 12 -9 24 0 q 12 9 24 0" % (f(x + dx), f(y)), None, light(sea, 0.3), 4))
    write_svg("Island/Water", 256, 256, items, "Open sea around the island; repeats in both directions.")

    # Shore under the lowest tile of a column: the earth side and the foam.
    earth = "#8a5a2b"
    write_svg("Island/ShoreBottom", 370, 110, [
        path("M 0 0 L 370 0 L 370 58 Q 280 74 185 62 Q 90 74 0 58 Z", earth),
        path("M 0 22 Q 92 30 185 22 T 370 22", None, dark(earth, 0.8), 5),
        path("M 0 58 Q 90 74 185 62 Q 280 74 370 58 L 370 76 Q 324 92 278 80 Q 232 94 185 80 Q 138 94 92 80 "
             "Q 46 92 0 76 Z", "#ffffff", opacity=0.85),
        circle(60, 90, 4, "#ffffff", opacity=0.7), circle(240, 94, 5, "#ffffff", opacity=0.7),
        circle(330, 88, 3, "#ffffff", opacity=0.7),
        path("M 20 98 q 20 -8 40 0 M 170 104 q 20 -8 40 0 M 300 98 q 20 -8 40 0", None, "#ffffff", 4, opacity=0.5),
    ], "Earth side and surf under a tile with no tile below it; its top edge meets the tile's face bottom.")
    side = [path("M 34 0 L 18 0 Q 6 35 16 70 Q 26 105 14 140 Q 4 175 16 210 Q 26 245 14 280 L 34 280 Z", "#ffffff",
                 opacity=0.55),
            path("M 18 0 Q 6 35 16 70 Q 26 105 14 140 Q 4 175 16 210 Q 26 245 14 280", None, "#ffffff", 4,
                 opacity=0.9),
            circle(6, 52, 3, "#ffffff", opacity=0.7), circle(8, 160, 4, "#ffffff", opacity=0.7),
            circle(4, 236, 3, "#ffffff", opacity=0.7)]
    write_svg("Island/ShoreLeft", 34, 280, side, "Surf along the left edge of a tile with no left neighbour.")
    write_svg("Island/ShoreRight", 34, 280, mirrored(34, side), "Surf along the right edge of a tile.")

    write_svg("Island/Nest", 220, 120, [
        shadow(110, 96, 96, 20),
        path("M 14 60 Q 20 110 110 112 Q 200 110 206 60 Q 160 84 110 84 Q 60 84 14 60 Z", "#c98b3c", "#7d5320"),
        ellipse(110, 60, 96, 26, "#7d5320"),
        ellipse(110, 64, 78, 18, "#5e3d17"),
        path("M 24 66 Q 70 94 120 90 M 60 96 Q 120 108 190 70 M 34 82 Q 90 100 180 86", None, "#e8b86a", 4),
    ], "The nest the egg lies on. Its hollow centre (110, 64) is the egg's place: pivot (0.5, 0.47).")

    def bubble(icon, comment, name):
        items = [shadow(60, 132, 22, 6),
                 path("M 60 128 L 48 106 L 72 106 Z", "#ffffff", "#7aa7c7", 4),
                 circle(60, 60, 50, "#ffffff", "#7aa7c7", 5),
                 path("M 52 106 L 68 106", None, "#ffffff", 6),
                 ellipse(40, 34, 12, 7, "#e8f4ff")] + icon
        write_svg(name, 120, 140, items, comment)

    bubble(food_icon(60, 62, 0.9), "Ready food over a tile. Tip at (60, 128): pivot (0.5, 0.09).", "Island/BubbleFood")
    bubble(amber_icon(60, 62, 0.9), "Ready amber over an animal. Tip at (60, 128): pivot (0.5, 0.09).",
           "Island/BubbleAmber")
    bubble([ellipse(60, 64, 22, 28, "#fff6dc", "#c8a96a", 4),
            path("M 42 60 L 52 68 L 60 56 L 68 68 L 78 60", None, "#c8a96a", 4),
            poly(star(84, 34, 10, 4, 4), "#ffd23f")], "The egg can hatch: tap it. Pivot (0.5, 0.09).",
           "Island/BubbleEgg")

    write_svg("Island/ProgressBack", 320, 44, [
        rect(2, 2, 316, 40, "#3b2f2a", "#ffffff", 4, rx=20), rect(8, 8, 304, 28, "#5c4a42", rx=14)],
        "Back of the cleaning bar; its inner lane starts 152 px left of the centre and is 304 x 28.")
    write_svg("Island/ProgressFill", 100, 28, [
        rect(0, 0, 100, 28, "#7bd94f", rx=10), rect(4, 4, 92, 8, "#b8f08f", rx=4)],
        "Fill of the cleaning bar: 1 unit wide; pivot (0, 0.5) at the lane's left end; x scale 3.04 fills it.")
    write_svg("Island/TileIndicator", TW, TH, [
        rect(FACE_X + 6, FACE_Y + 6, FACE_W - 12, FACE_H - 12, "#ffffff", opacity=0.25),
        rect(FACE_X + 6, FACE_Y + 6, FACE_W - 12, FACE_H - 12, None, "#ffffff", 8, rx=16),
        path("M 185 90 L 185 190 M 135 140 L 235 140", None, "#ffffff", 8),
        path("M 185 70 L 170 92 L 200 92 Z M 185 210 L 170 188 L 200 188 Z M 115 140 L 137 125 L 137 155 Z "
             "M 255 140 L 233 125 L 233 155 Z", "#ffffff")],
        "Placement marker over the tile being moved; pivot: centre, like the tiles.")


def food_icon(cx, cy, s):
    return [circle(cx, cy + 4 * s, 24 * s, "#e63946", "#9d1d28", 4),
            ellipse(cx - 9 * s, cy - 6 * s, 7 * s, 5 * s, "#ff8a93"),
            path("M %s %s Q %s %s %s %s" % (f(cx), f(cy - 18 * s), f(cx + 4 * s), f(cy - 30 * s), f(cx + 14 * s),
                                           f(cy - 30 * s)), None, "#3f8a2a", 5),
            ellipse(cx + 14 * s, cy - 26 * s, 8 * s, 4 * s, "#6cc04a", "#3f8a2a", 2)]


def amber_icon(cx, cy, s):
    pts = [(cx, cy - 28 * s), (cx + 24 * s, cy - 8 * s), (cx + 16 * s, cy + 24 * s), (cx - 16 * s, cy + 24 * s),
           (cx - 24 * s, cy - 8 * s)]
    return [poly(pts, "#ffb703", "#c77d00", 4),
            poly([(cx, cy - 28 * s), (cx + 8 * s, cy - 6 * s), (cx - 8 * s, cy - 6 * s)], "#ffd66b"),
            poly([(cx - 8 * s, cy - 6 * s), (cx + 8 * s, cy - 6 * s), (cx + 5 * s, cy + 24 * s),
                  (cx - 5 * s, cy + 24 * s)], "#ffb703")]


def seed_icon(cx, cy, s):
    return [ellipse(cx, cy + 3 * s, 15 * s, 23 * s, "#bc8a5f", "#6f4518", 4),
            path("M %s %s Q %s %s %s %s" % (f(cx - 4 * s), f(cy - 12 * s), f(cx - 9 * s), f(cy), f(cx - 4 * s),
                                           f(cy + 14 * s)), None, "#e0b48a", 4),
            path("M %s %s q 8 -14 18 -10 q -6 10 -18 10" % (f(cx), f(cy - 20 * s)), "#7ccf4f", "#3f8a2a", 2)]


def battery_icon(cx, cy, s):
    return [rect(cx - 14 * s, cy - 22 * s, 28 * s, 48 * s, "#4cc9f0", "#1f6f8b", 4, rx=6 * s),
            rect(cx - 6 * s, cy - 28 * s, 12 * s, 6 * s, "#1f6f8b", rx=2),
            poly([(cx + 3 * s, cy - 14 * s), (cx - 8 * s, cy + 4 * s), (cx, cy + 4 * s), (cx - 3 * s, cy + 18 * s),
                  (cx + 8 * s, cy - 2 * s), (cx, cy - 2 * s)], "#fff275", "#c9a800", 2)]


def icons():
    write_svg("UI/Food", 64, 64, food_icon(32, 34, 1.0), "Food: a red fruit with a leaf. Also the flying food icon.")
    write_svg("UI/Amber", 64, 64, amber_icon(32, 34, 1.0), "Amber: a cut gem. Also the flying amber icon.")
    write_svg("UI/Seed", 64, 64, seed_icon(32, 34, 1.0), "Seed: a brown seed with a sprout. Also the flying seed icon.")
    write_svg("UI/Battery", 64, 64, battery_icon(32, 34, 1.0), "Battery of the mini-game.")


def effects():
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        rays.append(poly([(120 + 50 * math.cos(a - 0.08), 120 + 50 * math.sin(a - 0.08)),
                          (120 + 112 * math.cos(a), 120 + 112 * math.sin(a)),
                          (120 + 50 * math.cos(a + 0.08), 120 + 50 * math.sin(a + 0.08))], "#ffe066", opacity=0.8))
    write_svg("Effect/LevelUp", 240, 240, rays + [
        circle(120, 120, 60, "#ffd23f", "#c77d00", 6),
        poly([(120, 76), (156, 116), (136, 116), (136, 160), (104, 160), (104, 116), (84, 116)], "#ffffff",
             "#c77d00", 5),
        poly(star(40, 50, 16, 6, 4), "#ffffff"), poly(star(200, 190, 14, 5, 4), "#ffffff"),
        poly(star(196, 46, 10, 4, 4), "#ffffff")],
        "Level-up burst: rays, a ring and an up arrow; pivot: centre, over the tile or animal.")
    write_svg("Effect/Feed", 160, 140, [
        path("M 80 120 C 20 80 20 36 50 30 C 66 26 76 38 80 48 C 84 38 94 26 110 30 C 140 36 140 80 80 120 Z",
             "#ff6b8b", "#c9184a", 5),
        ellipse(60, 50, 10, 7, "#ffb3c6"),
        *food_icon(28, 104, 0.45), *food_icon(136, 96, 0.4), poly(star(134, 26, 10, 4, 4), "#ffe066")],
        "Feeding: a heart with bits of food, shown over a fed animal; pivot (0.5, 0) at its head.")
    write_svg("Effect/Sparkle", 80, 80, [poly(star(40, 40, 36, 10, 4), "#ffffff", "#ffd23f", 3),
                                         poly(star(40, 40, 16, 5, 4), "#fff6b0")],
              "A twinkle, used by hatching, cleaning and gains.")
    write_svg("Effect/Poof", 140, 100, [path(blob(70, 54, 60, 38, 10, 0.18, 5), "#ffffff", "#c9d6df", 4,
                                             opacity=0.9),
                                        circle(24, 20, 10, "#ffffff", "#c9d6df", 3),
                                        circle(120, 24, 8, "#ffffff", "#c9d6df", 3)],
              "A puff of dust when trash is cleaned away.")
