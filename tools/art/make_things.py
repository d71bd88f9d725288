"""Eggs (fall, idle, born), trash (clean, clean02) and the robot (move, idle)."""

import math

from rig import Part, Rig, bob, breathe, hop, mv, rot, sc, swing
from svgkit import blob, circle, dark, ellipse, light, path, poly, rect, shadow, star

EGGS = {
    # id: (name, shell, pattern colour, pattern)
    1001: ("meadow egg", "#fff4dc", "#7ccf4f", "spots"),
    1002: ("tide egg", "#9ad8f5", "#ffffff", "waves"),
    1003: ("star egg", "#c7a6f2", "#ffe066", "stars"),
    1004: ("golden egg", "#ffd23f", "#e63946", "gems"),
}

EGG_W, EGG_H = 100, 130


def egg_half_width(y):
    """Half the egg's width at height y of its picture (top 4, bottom 126)."""
    mid = 84.0
    if y < mid:
        t = (mid - y) / (mid - 4)
        return 47 * math.sqrt(max(0.0, 1 - t ** 2.2))
    t = (y - mid) / (126 - mid)
    return 47 * math.sqrt(max(0.0, 1 - t * t))


def egg_outline(y0, y1, steps=24):
    left = [(50 - egg_half_width(y0 + (y1 - y0) * i / steps), y0 + (y1 - y0) * i / steps) for i in range(steps + 1)]
    right = [(50 + egg_half_width(y), y) for _, y in reversed(left)]
    return left, right


def zigzag(y, teeth=6, depth=8):
    xs = [50 - egg_half_width(y) + i * (2 * egg_half_width(y)) / teeth for i in range(teeth + 1)]
    return [(x, y + (depth if i % 2 else -depth) / 2) for i, x in enumerate(xs)]


CRACK_Y = 66


def egg_pattern(kind, colour, y_min, y_max):
    items = []
    if kind == "spots":
        for x, y, r in ((34, 44, 8), (64, 34, 6), (58, 70, 10), (30, 92, 7), (72, 100, 8), (48, 112, 5)):
            if y_min < y - r and y + r < y_max:
                items.append(circle(x, y, r, colour, dark(colour, 0.75), 2))
    elif kind == "waves":
        for y in (40, 58, 86, 106):
            if y_min < y - 6 and y + 6 < y_max:
                w = egg_half_width(y) - 6
                items.append(path("M %.1f %d q %.1f -8 %.1f 0 t %.1f 0 t %.1f 0" % (
                    50 - w, y, w / 3, 2 * w / 3, 2 * w / 3, 2 * w / 3), None, colour, 5))
    elif kind == "stars":
        for x, y, r in ((36, 40, 9), (64, 56, 8), (40, 84, 10), (68, 100, 8), (50, 116, 5)):
            if y_min < y - r and y + r < y_max:
                items.append(poly(star(x, y, r, r * 0.45), colour, dark(colour, 0.7), 2))
    else:
        for x, y, r in ((50, 40, 9), (30, 80, 8), (70, 80, 8), (50, 106, 9)):
            if y_min < y - r and y + r < y_max:
                items.append(poly([(x, y - r), (x + r, y), (x, y + r), (x - r, y)], colour, dark(colour, 0.6), 3))
                items.append(poly([(x, y - r), (x + r / 2, y - r / 2), (x - r / 2, y - r / 2)], "#ffb3b3"))
    return items


def egg_parts(eid, look):
    name, shell_c, pat_c, kind = look
    folder = "EggPrefab/Egg%04d/" % eid
    out = dark(shell_c, 0.7)
    left, right = egg_outline(4, 126)
    whole = Part(folder + "Egg", EGG_W, EGG_H, [poly(left + right, shell_c, out)] +
                 egg_pattern(kind, pat_c, 4, 126) + [ellipse(34, 34, 10, 16, light(shell_c, 0.6))],
                 "The %s, whole. Bottom centre on the egg bone." % name)
    zz = zigzag(CRACK_Y)
    l2, r2 = egg_outline(CRACK_Y, 126)
    bottom = Part(folder + "Bottom", EGG_W, EGG_H, [poly(zz + r2[::-1][1:] + l2[::-1][1:], shell_c, out)] +
                  egg_pattern(kind, pat_c, CRACK_Y + 4, 126), "Lower shell of the hatched %s." % name)
    l1, r1 = egg_outline(4, CRACK_Y)
    top = Part(folder + "Top", EGG_W, EGG_H, [poly(l1[:-1] + zz + r1[1:], shell_c, out)] +
               egg_pattern(kind, pat_c, 4, CRACK_Y - 4) + [ellipse(34, 34, 10, 16, light(shell_c, 0.6))],
               "Upper shell of the hatched %s, flying off." % name)
    return whole, bottom, top


def build_egg(resource, eid, look, common):
    whole, bottom, top = egg_parts(eid, look)
    sh, sparkle = common
    r = Rig(resource, "egg-%d" % eid)
    r.bone("root").bone("shadow", "root").bone("egg", "root").bone("top", "egg", 0, 0)
    r.bone("sparkleL", "root", -56, 90).bone("sparkleR", "root", 54, 120)
    r.slot("shadow", "shadow", "shadow").slot("egg", "egg", "egg").slot("top", "top")
    r.slot("sparkleL", "sparkleL").slot("sparkleR", "sparkleR")
    r.attach("default", "shadow", "shadow", sh.resource, sh.size)
    r.attach("default", "egg", "egg", whole.resource, whole.size, 0, 63)
    r.attach("default", "egg", "bottom", bottom.resource, bottom.size, 0, 63)
    r.attach("default", "top", "top", top.resource, top.size, 0, 63)
    for s in ("sparkleL", "sparkleR"):
        r.attach("default", s, "sparkle", sparkle.resource, sparkle.size)
    # The egg object queues "idle" 0.2 s after "fall" begins, and "idle" keys
    # no translation: the drop has to land within those 0.2 s.
    r.animation("fall", 0.2, bones={
        "egg": {"translate": mv((0, 0, 240), (0.07, 0, 150), (0.14, 0, 0)),
                "scale": sc((0, 0.9, 1.12), (0.13, 0.9, 1.12), (0.16, 1.2, 0.82), (0.2, 1, 1))},
        "shadow": {"scale": sc((0, 0.4, 0.4), (0.14, 1, 1))},
    })
    r.animation("idle", 2.4, bones={
        "egg": {"rotate": rot((0, 0), (0.25, 5), (0.5, -5), (0.75, 3), (1.0, 0), (2.4, 0)),
                "scale": breathe(2.4, 0.02, -0.02)},
    })
    shake = [(round(i * 0.05, 2), (6 if i % 2 else -6) * (1 + i / 12)) for i in range(12)] + [(0.6, 0)]
    r.animation("born", 1.6, bones={
        "egg": {"rotate": rot(*shake), "scale": sc((0, 1, 1), (0.55, 1.08, 0.94), (0.65, 1, 1))},
        "top": {"translate": mv((0.6, 0, 0), (0.9, -10, 80), (1.2, -30, 40)),
                "rotate": rot((0.6, 0), (1.2, 50))},
        "sparkleL": {"scale": sc((0.6, 0.2, 0.2), (0.8, 1.2, 1.2), (1.1, 0.4, 0.4))},
        "sparkleR": {"scale": sc((0.7, 0.2, 0.2), (0.9, 1.2, 1.2), (1.2, 0.4, 0.4))},
    }, slots={
        "egg": {"attachment": [{"time": 0.6, "name": "bottom"}, {"time": 1.4, "name": None}]},
        "top": {"attachment": [{"time": 0.6, "name": "top"}, {"time": 1.2, "name": None}]},
        "sparkleL": {"attachment": [{"time": 0.6, "name": "sparkle"}, {"time": 1.1, "name": None}]},
        "sparkleR": {"attachment": [{"time": 0.7, "name": "sparkle"}, {"time": 1.2, "name": None}]},
    })
    r.write()
    return r


def eggs():
    sh = Part("EggPrefab/Shadow", 110, 26, [shadow(55, 13, 52, 11)], "Shadow of an egg.")
    sparkle = Part("EggPrefab/Sparkle", 40, 40, [poly(star(20, 20, 18, 5, 4), "#ffffff", "#ffd23f", 2)],
                   "A twinkle around a hatching egg.")
    out = [build_egg("EggPrefab/Egg%04d" % eid, eid, look, (sh, sparkle)) for eid, look in EGGS.items()]
    out.append(build_egg("EggPrefab/Default", 1001, EGGS[1001], (sh, sparkle)))
    return out


# ---------------------------------------------------------------- trash
def trash_item(kind):
    if kind == 1:   # bottle with a note
        return [path("M 8 44 Q 8 30 22 28 L 58 26 L 70 20 L 90 20 L 90 36 L 70 36 L 58 52 Q 24 58 14 56 Q 8 54 8 44 Z",
                     "#7fd1ae", "#2e8b68"),
                rect(86, 17, 10, 22, "#a0704a", "#5e3d1f", 3, rx=3), ellipse(26, 36, 10, 5, "#c8f2de"),
                rect(26, 38, 26, 10, "#fff6dc", "#c8a96a", 2, rx=2)]
    if kind == 2:   # driftwood
        return [path("M 4 40 Q 10 22 40 24 L 86 20 Q 98 22 96 34 Q 94 48 80 46 L 36 52 Q 8 56 4 40 Z", "#c9a27a",
                     "#7d5a3a"),
                path("M 20 38 Q 50 32 84 32 M 30 46 Q 54 42 74 40", None, "#9c7b58", 3),
                ellipse(88, 32, 6, 8, "#e6cfb3", "#7d5a3a", 3), path("M 60 24 L 66 8 L 70 22", "#c9a27a", "#7d5a3a", 3)]
    if kind == 3:   # crushed can
        return [path("M 26 20 L 74 16 L 78 30 L 70 36 L 80 46 L 72 58 L 30 60 L 22 48 L 30 38 L 20 30 Z", "#e63946",
                     "#9d1d28"),
                path("M 30 24 L 70 22 M 30 54 L 70 52", None, "#ffd6d9", 4), rect(40, 34, 22, 10, "#ffffff", rx=3),
                ellipse(74, 24, 6, 9, "#d6d6d6", "#8a8a8a", 3)]
    if kind == 4:   # fishing net with a float
        items = [path(blob(50, 40, 44, 22, 9, 0.15, 7), "#d9c7a0", "#8a7550", 4)]
        for i in range(6):
            items.append(line(14 + i * 14, 22, 8 + i * 16, 58, "#8a7550", 2))
        for j in range(3):
            items.append(line(10, 30 + j * 10, 90, 28 + j * 11, "#8a7550", 2))
        items += [circle(80, 24, 11, "#ff6b3d", "#a83a14", 4), rect(69, 22, 22, 5, "#ffffff")]
        return items
    if kind == 5:   # seaweed clump
        return [path(blob(50, 46, 42, 16, 10, 0.25, 9), "#2e7d4f", "#1b4d30"),
                path("M 24 44 Q 14 20 26 8 M 44 40 Q 40 14 52 4 M 62 42 Q 70 18 80 12 M 76 46 Q 92 34 94 22", None,
                     "#3fa36a", 8),
                path("M 24 44 Q 14 20 26 8 M 44 40 Q 40 14 52 4 M 62 42 Q 70 18 80 12", None, "#7ccf8f", 3)]
    # the fallback: a little heap of odds and ends
    return [path(blob(50, 46, 40, 14, 9, 0.2, 4), "#b0a79a", "#6e665c"),
            rect(22, 26, 22, 16, "#c8894a", "#7d4f27", 3, rx=2), circle(64, 30, 10, "#7fd1ae", "#2e8b68", 3)]


TRASH = {1: "bottle", 2: "driftwood", 3: "can", 4: "fishing-net", 5: "seaweed-clump"}


def build_trash(resource, kind, name, common):
    sh, poof, sparkle = common
    item = Part("TrashPrefab/Parts/%s" % name.title().replace("-", ""), 100, 64, trash_item(kind),
                "The %s lying on the ground; bottom centre on the item bone." % name.replace("-", " "))
    r = Rig(resource, "trash-" + name)
    r.bone("root").bone("shadow", "root").bone("item", "root", 0, 6).bone("poof", "root", 0, 40)
    r.bone("sparkle", "root", 34, 64)
    r.slot("shadow", "shadow", "shadow").slot("item", "item", "item").slot("poof", "poof")
    r.slot("sparkle", "sparkle")
    r.attach("default", "shadow", "shadow", sh.resource, sh.size, 0, 8)
    r.attach("default", "item", "item", item.resource, item.size, 0, 26)
    r.attach("default", "poof", "poof", poof.resource, poof.size)
    r.attach("default", "sparkle", "sparkle", sparkle.resource, sparkle.size)
    r.animation("clean02", 0.45, bones={
        "item": {"rotate": rot((0, 0), (0.06, 10), (0.14, -10), (0.22, 6), (0.3, -3), (0.38, 0)),
                 "scale": sc((0, 1, 1), (0.06, 1.15, 0.85), (0.2, 0.95, 1.06), (0.35, 1, 1))},
        "sparkle": {"scale": sc((0, 0.4, 0.4), (0.15, 1.1, 1.1), (0.35, 0.3, 0.3)),
                    "rotate": rot((0, 0), (0.35, 90))},
    }, slots={"sparkle": {"attachment": [{"time": 0, "name": "sparkle"}, {"time": 0.35, "name": None}]}})
    r.animation("clean", 1.0, bones={
        "item": {"translate": mv((0, 0, 0), (0.2, 0, 26), (0.45, 0, 10)),
                 "scale": sc((0, 1, 1), (0.08, 1.2, 0.8), (0.2, 1.15, 1.15), (0.45, 0.2, 0.2)),
                 "rotate": rot((0, 0), (0.45, -40))},
        "poof": {"scale": sc((0.35, 0.5, 0.5), (0.6, 1.25, 1.25), (0.9, 1.4, 1.4))},
        "shadow": {"scale": sc((0.3, 1, 1), (0.5, 0.2, 0.2))},
        "sparkle": {"translate": mv((0.4, 0, 0), (0.9, 10, 40)), "scale": sc((0.4, 0.5, 0.5), (0.7, 1.2, 1.2),
                                                                              (0.9, 0.4, 0.4))},
    }, slots={
        "item": {"attachment": [{"time": 0.45, "name": None}]},
        "shadow": {"attachment": [{"time": 0.5, "name": None}]},
        "poof": {"attachment": [{"time": 0.35, "name": "poof"}, {"time": 0.9, "name": None}]},
        "sparkle": {"attachment": [{"time": 0.4, "name": "sparkle"}, {"time": 0.9, "name": None}]},
    })
    r.write()
    return r


def trash():
    sh = Part("TrashPrefab/Parts/Shadow", 100, 24, [shadow(50, 12, 46, 10)], "Shadow under a trash.")
    poof = Part("TrashPrefab/Parts/Poof", 120, 86, [path(blob(60, 46, 52, 32, 10, 0.18, 5), "#ffffff", "#c9d6df", 4,
                                                         opacity=0.9),
                                                    circle(20, 16, 9, "#ffffff", "#c9d6df", 3),
                                                    circle(104, 20, 7, "#ffffff", "#c9d6df", 3)],
                "A puff of dust as the trash goes.")
    sparkle = Part("TrashPrefab/Parts/Sparkle", 40, 40, [poly(star(20, 20, 18, 5, 4), "#ffffff", "#ffd23f", 2)],
                   "A twinkle at each tap.")
    common = (sh, poof, sparkle)
    out = [build_trash("TrashPrefab/Trash%04d" % k, k, n, common) for k, n in TRASH.items()]
    out.append(build_trash("TrashPrefab/Default", 0, "odds-and-ends", common))
    return out


# ---------------------------------------------------------------- robot
def robot():
    folder = "RobotPrefab/Robot/"
    teal, cream = "#2ec4b6", "#fdfcdc"
    body = Part(folder + "Body", 96, 70, [rect(4, 4, 88, 62, cream, "#8d8a6a", 5, rx=22),
                                          rect(26, 20, 44, 24, teal, "#1b7a71", 4, rx=8),
                                          circle(48, 32, 6, "#fff275"), ellipse(24, 16, 10, 5, "#ffffff")],
                "Body of the helper robot; centre 35 px above its bone.")
    head_items = [rect(6, 6, 88, 60, teal, "#1b7a71", 5, rx=24), rect(18, 16, 64, 38, "#233142", rx=16),
                  ellipse(30, 14, 12, 5, "#7fe3da")]
    head = Part(folder + "Head", 100, 72, head_items + [ellipse(38, 35, 7, 9, "#7cf7ff"), ellipse(64, 35, 7, 9, "#7cf7ff"),
                                                        path("M 42 46 Q 51 52 60 46", None, "#7cf7ff", 3)],
                "Head with its screen face, looking left.")
    blink = Part(folder + "HeadBlink", 100, 72, head_items + [path("M 31 36 L 45 36 M 57 36 L 71 36", None,
                                                                   "#7cf7ff", 4),
                                                              path("M 42 46 Q 51 52 60 46", None, "#7cf7ff", 3)],
                 "The head blinking.")
    antenna = Part(folder + "Antenna", 20, 40, [line(10, 38, 10, 12, "#5c6670", 4)], "Antenna stalk.")
    light_on = Part(folder + "LightOn", 24, 24, [circle(12, 12, 9, "#ff5d73", "#a4243b", 3),
                                                 circle(9, 9, 3, "#ffd1d8")], "Antenna light, lit.")
    light_off = Part(folder + "LightOff", 24, 24, [circle(12, 12, 9, "#a4243b", "#6b1424", 3)], "Antenna light, dark.")
    arm = Part(folder + "Arm", 24, 50, [rect(7, 2, 10, 34, "#a9b4bf", "#5c6670", 3, rx=5),
                                        circle(12, 40, 9, teal, "#1b7a71", 3)], "Arm; shoulder at the top.")
    wheel = Part(folder + "Wheel", 44, 44, [circle(22, 22, 19, "#3d4852", "#1f262c", 4), circle(22, 22, 8, "#a9b4bf"),
                                            line(22, 6, 22, 14, "#a9b4bf", 4)], "The wheel it rolls on.")
    sh = Part(folder + "Shadow", 110, 26, [shadow(55, 13, 52, 11)], "Shadow of the robot.")
    r = Rig("RobotPrefab/Robot", "robot")
    r.bone("root").bone("shadow", "root").bone("wheel", "root", 0, 22).bone("body", "root", 0, 36)
    r.bone("armR", "body", 40, 52).bone("head", "body", 0, 70).bone("antenna", "head", 18, 30)
    r.bone("light", "antenna", 0, 20).bone("armL", "body", -40, 52)
    for s, a in (("shadow", "shadow"), ("wheel", "wheel"), ("armR", "arm"), ("body", "body"), ("antenna", "antenna"),
                 ("light", "on"), ("head", "head"), ("armL", "arm")):
        r.slot(s, s, a)
    r.attach("default", "shadow", "shadow", sh.resource, sh.size)
    r.attach("default", "wheel", "wheel", wheel.resource, wheel.size)
    r.attach("default", "body", "body", body.resource, body.size, 0, 35)
    r.attach("default", "head", "head", head.resource, head.size, 0, 30)
    r.attach("default", "head", "blink", blink.resource, blink.size, 0, 30)
    r.attach("default", "antenna", "antenna", antenna.resource, antenna.size, 0, 12)
    r.attach("default", "light", "on", light_on.resource, light_on.size, 0, 14)
    r.attach("default", "light", "off", light_off.resource, light_off.size, 0, 14)
    r.attach("default", "armL", "arm", arm.resource, arm.size, 0, -20)
    r.attach("default", "armR", "arm", arm.resource, arm.size, 0, -20)
    r.animation("idle", 2.0, bones={
        "body": {"translate": bob(2.0, 0, 3)}, "head": {"rotate": swing(2.0, 3)},
        "antenna": {"rotate": swing(2.0, 8)}, "armL": {"rotate": swing(2.0, 6)}, "armR": {"rotate": swing(2.0, -6)},
    }, slots={
        "head": {"attachment": [{"time": 0, "name": "head"}, {"time": 1.5, "name": "blink"},
                                {"time": 1.62, "name": "head"}]},
        "light": {"attachment": [{"time": 0, "name": "on"}, {"time": 1.0, "name": "off"}]},
    })
    r.animation("move", 0.6, bones={
        "wheel": {"rotate": rot((0, 0), (0.6, 360))},
        "body": {"translate": hop(0.6, 4), "rotate": rot((0, 6))},
        "head": {"rotate": swing(0.6, 3)},
        "armL": {"rotate": swing(0.6, 30)}, "armR": {"rotate": swing(0.6, -30)},
        "antenna": {"rotate": swing(0.6, 14, 0.25, base=-10)},
    }, slots={"light": {"attachment": [{"time": 0, "name": "on"}, {"time": 0.3, "name": "off"}]}})
    r.write()
    return r


def line(x1, y1, x2, y2, colour, sw):
    from svgkit import line as ln
    return ln(x1, y1, x2, y2, colour, sw)


def make():
    return eggs() + trash() + [robot()]
