"""The species with a look of their own: birds, shell walkers, swimmers and
the hermit crab, each a skeleton with "idle", "move" and "touch". The art
faces left (the game mirrors it to walk right)."""

import math

from rig import Part, Rig, bob, breathe, hop, mv, rot, sc, swing
from svgkit import blob, circle, dark, ellipse, light, line, mirrored, path, poly, rect, shadow, star


def eye(cx, cy, r=6):
    return [circle(cx, cy, r, "#2b2320"), circle(cx - r * 0.35, cy - r * 0.4, r * 0.4, "#ffffff")]


# ---------------------------------------------------------------- birds
BIRDS = {
    # id: (name, body, belly, wing, beak, feet, flies)
    "Animal2001002": ("puffin", "#2f3640", "#ffffff", "#1f242b", "#ff7b29", "#ff8f3f", False),
    "Animal2004001": ("gull", "#f5f7fa", "#ffffff", "#a9b4bf", "#ffc933", "#ffc933", True),
    "Animal2004002": ("parrot", "#e63946", "#ffb703", "#3a86ff", "#f1e3c8", "#7a7a7a", True),
    "Animal2004003": ("fruit-bat", "#8d5a3b", "#c99873", "#5b3a6e", None, "#5b3a6e", True),
}


def bird(animal, look):
    name, body_c, belly_c, wing_c, beak_c, feet_c, flies = look
    folder = "AnimalPrefab/%s/" % animal
    body = Part(folder + "Body", 116, 88, [
        ellipse(58, 44, 54, 40, body_c, dark(body_c, 0.7) if body_c != "#f5f7fa" else "#8fa3b8"),
        ellipse(46, 54, 30, 26, belly_c),
        ellipse(40, 24, 14, 8, light(body_c, 0.4))], "Body of the %s; centre 40 px above the body bone." % name)
    head_items = [circle(42, 34, 30, body_c, dark(body_c, 0.7) if body_c != "#f5f7fa" else "#8fa3b8")]
    if name == "puffin":
        head_items += [ellipse(36, 36, 20, 18, "#ffffff"),
                       path("M 14 32 L 0 40 L 14 48 Z", beak_c, dark(beak_c), 3),
                       path("M 14 30 Q 2 34 0 40 L 14 36 Z", "#f2c14e", dark(beak_c), 2)]
    elif name == "fruit-bat":
        head_items = [poly([(22, 16), (20, -2 + 6), (36, 10)], body_c, dark(body_c, 0.7), 4),
                      poly([(48, 10), (62, 2), (60, 20)], body_c, dark(body_c, 0.7), 4)] + head_items + [
            ellipse(18, 42, 10, 8, belly_c, dark(body_c, 0.7), 3), circle(14, 40, 2, "#2b2320")]
    else:
        hook = "M 14 30 Q -2 30 2 48 Q 8 40 16 42 Z" if name == "parrot" else "M 14 32 L -2 40 L 14 46 Z"
        head_items += [path(hook, beak_c, dark(beak_c), 3)]
    head_items += eye(30, 28, 5)
    if name == "parrot":
        head_items += [ellipse(42, 46, 10, 6, "#ffb703", opacity=0.8)]
    head = Part(folder + "Head", 76, 66, head_items, "Head of the %s, looking left." % name)
    if name == "fruit-bat":
        wing_items = [path("M 70 10 L 4 18 Q 14 30 8 42 Q 24 40 28 54 Q 40 44 52 50 Q 56 30 70 10 Z", wing_c,
                           dark(wing_c, 0.6)),
                      path("M 70 10 L 8 42 M 70 10 L 28 54", None, dark(wing_c, 0.6), 3)]
    else:
        tip = dark(wing_c, 0.8) if name == "gull" else ("#ffb703" if name == "parrot" else dark(wing_c, 0.9))
        wing_items = [path("M 70 12 Q 40 4 6 26 Q 20 30 14 40 Q 32 40 30 52 Q 54 44 70 12 Z", wing_c,
                           dark(wing_c, 0.65)),
                      path("M 6 26 Q 20 30 14 40 Q 24 40 24 46 Q 14 44 6 26 Z", tip)]
    wing_f = Part(folder + "Wing", 74, 58, wing_items, "Wing of the %s; its root at the right." % name)
    wing_b = Part(folder + "WingBack", 74, 58, [path(d.split('d="')[1].split('"')[0], dark(wing_c, 0.8),
                                                     dark(wing_c, 0.55))
                                                for d in wing_items[:1]], "Far wing, a shade darker.")
    leg = Part(folder + "Leg", 30, 44, [line_leg(feet_c)], "Leg of the %s; hip at the top, toes at the bottom." % name)
    tail_c = "#3fb34f" if name == "parrot" else dark(body_c, 0.85) if body_c != "#f5f7fa" else "#dfe4ea"
    tail = Part(folder + "Tail", 46, 34, [path("M 2 16 L 40 2 L 44 18 L 40 32 Z", tail_c, dark(tail_c, 0.65))],
                "Tail feathers of the %s." % name)
    if name == "fruit-bat":
        tail = Part(folder + "Tail", 46, 34, [path("M 2 16 Q 24 10 30 20", None, dark(body_c, 0.7), 5)],
                    "Stub of a tail.")
    sh = Part(folder + "Shadow", 110, 28, [shadow(55, 14, 52, 12)], "Shadow of the %s." % name)

    r = Rig("AnimalPrefab/" + animal, name)
    r.bone("root").bone("shadow", "root").bone("legB", "root", 12, 40).bone("legF", "root", -10, 40)
    r.bone("body", "root", 0, 40).bone("tail", "body", 50, 34).bone("wingB", "body", 20, 56)
    r.bone("head", "body", -40, 72).bone("wingF", "body", 12, 50)
    for s, a in (("shadow", "shadow"), ("wingB", "wingB"), ("legB", "leg"), ("tail", "tail"), ("body", "body"),
                 ("legF", "leg"), ("head", "head"), ("wingF", "wing")):
        r.slot(s, s, a)
    r.attach("default", "shadow", "shadow", sh.resource, sh.size)
    r.attach("default", "legB", "leg", leg.resource, leg.size, 0, -20)
    r.attach("default", "legF", "leg", leg.resource, leg.size, 0, -20)
    r.attach("default", "body", "body", body.resource, body.size, 0, 40)
    r.attach("default", "head", "head", head.resource, head.size, -4, 4)
    r.attach("default", "wingF", "wing", wing_f.resource, wing_f.size, -10, -4)
    r.attach("default", "wingB", "wingB", wing_b.resource, wing_b.size, -10, 6)
    r.attach("default", "tail", "tail", tail.resource, tail.size, 18, 0)
    r.animation("idle", 1.6, bones={
        "body": {"scale": breathe(1.6, 0.03, 0.04)},
        "head": {"rotate": rot((0, 0), (0.4, 6), (0.8, 0), (1.2, -4), (1.6, 0))},
        "tail": {"rotate": swing(1.6, 8)},
        "wingF": {"rotate": swing(0.8, 10) if flies else swing(1.6, 4)},
        "wingB": {"rotate": swing(0.8, 8) if flies else swing(1.6, 3)},
    })
    if flies:
        r.animation("move", 0.4, bones={
            # both wings beat together (a side view); the legs fold back
            "wingF": {"rotate": swing(0.4, 38)}, "wingB": {"rotate": swing(0.4, 32)},
            "body": {"translate": bob(0.4, 0, 6, 0.25)}, "legF": {"rotate": rot((0, 55))},
            "legB": {"rotate": rot((0, 55))}, "tail": {"rotate": swing(0.4, 6)},
            "head": {"rotate": rot((0, -6))},
        })
    else:
        r.animation("move", 0.5, bones={
            "body": {"rotate": swing(0.5, 6), "translate": hop(0.5, 5)},
            "legF": {"rotate": swing(0.5, 24)}, "legB": {"rotate": swing(0.5, -24)},
            "head": {"translate": bob(0.5, -3, 2)}, "wingF": {"rotate": swing(0.5, 12)},
            "wingB": {"rotate": swing(0.5, 10)},
        })
    r.animation("touch", 0.8, bones={
        "body": {"translate": mv((0, 0, 0), (0.2, 0, 28), (0.4, 0, 0), (0.8, 0, 0)),
                 "scale": sc((0, 1, 1), (0.1, 1.1, 0.9), (0.2, 0.95, 1.06), (0.4, 1.08, 0.92), (0.55, 1, 1))},
        "wingF": {"rotate": rot((0, 0), (0.15, 50), (0.3, -10), (0.45, 50), (0.6, 0))},
        "wingB": {"rotate": rot((0, 0), (0.15, 44), (0.3, -8), (0.45, 44), (0.6, 0))},
        "head": {"rotate": rot((0, 0), (0.5, 0), (0.6, 12), (0.7, -12), (0.8, 0))},
        "shadow": {"scale": sc((0, 1, 1), (0.2, 0.75, 0.75), (0.4, 1, 1))},
    })
    r.write()
    return r


def line_leg(colour):
    return path("M 15 2 L 15 36 M 15 38 L 4 42 M 15 38 L 26 42 M 15 38 L 15 43", None, colour, 5)


# ---------------------------------------------------------------- shell walkers
SHELLS = {
    "Animal2002001": ("sea-turtle", "#3fa34d", "#8bd17c", "#7cc6a8", True),
    "Animal2003002": ("tortoise", "#a0703c", "#d6a15c", "#b7a27a", False),
}


def shell_walker(animal, look):
    name, shell_c, plate_c, skin_c, flippers = look
    folder = "AnimalPrefab/%s/" % animal
    plates = []
    for cx, cy in ((80, 44), (52, 52), (108, 52), (66, 26), (96, 26)):
        pts = [(cx + 13 * math.cos(math.radians(a)), cy + 11 * math.sin(math.radians(a))) for a in range(0, 360, 60)]
        plates.append(poly(pts, plate_c, dark(shell_c, 0.75), 3))
    dome_h = 78 if not flippers else 64
    shell = Part(folder + "Shell", 160, dome_h + 14, [
        path("M 6 %d Q 10 4 80 4 Q 150 4 154 %d Z" % (dome_h, dome_h), shell_c, dark(shell_c, 0.65)),
        *plates,
        rect(4, dome_h - 4, 152, 14, light(shell_c, 0.2), dark(shell_c, 0.65), 4, rx=7),
        ellipse(46, 20, 16, 7, light(shell_c, 0.45))], "Shell of the %s; bottom centre on the body bone." % name)
    head = Part(folder + "Head", 64, 50, [
        path("M 62 34 Q 40 40 34 36 Q 6 40 4 24 Q 6 6 28 8 Q 44 10 62 20 Z", skin_c, dark(skin_c, 0.65)),
        *eye(20, 20, 5), path("M 6 28 Q 12 32 18 30", None, dark(skin_c, 0.5), 3)],
        "Head of the %s on its neck; the neck joins at the right." % name)
    if flippers:
        leg = Part(folder + "Leg", 56, 30, [path("M 54 6 Q 20 0 2 22 Q 26 28 54 18 Z", skin_c, dark(skin_c, 0.65))],
                   "Flipper of the sea turtle; joins at the right.")
    else:
        leg = Part(folder + "Leg", 34, 40, [rect(4, 2, 26, 34, skin_c, dark(skin_c, 0.65), 4, rx=10),
                                            path("M 8 34 L 8 38 M 17 34 L 17 38 M 26 34 L 26 38", None, "#fff6e0", 4)],
                   "Stubby leg of the tortoise; hip at the top.")
    tail = Part(folder + "Tail", 30, 20, [path("M 2 6 Q 20 4 28 14 Q 14 16 2 14 Z", skin_c, dark(skin_c, 0.65), 3)],
                "Tail of the %s." % name)
    sh = Part(folder + "Shadow", 170, 32, [shadow(85, 16, 82, 14)], "Shadow of the %s." % name)

    r = Rig("AnimalPrefab/" + animal, name)
    r.bone("root").bone("shadow", "root").bone("body", "root", 0, 22)
    r.bone("legBL", "body", -44, 4).bone("legBR", "body", 52, 4).bone("tail", "body", 78, 10)
    r.bone("head", "body", -72, 26).bone("legFL", "body", -58, 0).bone("legFR", "body", 40, 0)
    for s, a in (("shadow", "shadow"), ("legBL", "leg"), ("legBR", "leg"), ("tail", "tail"), ("head", "head"),
                 ("body", "shell"), ("legFL", "leg"), ("legFR", "leg")):
        r.slot(s, s, a)
    r.attach("default", "shadow", "shadow", sh.resource, sh.size)
    r.attach("default", "body", "shell", shell.resource, shell.size, 0, (dome_h + 14) / 2 - 6)
    r.attach("default", "head", "head", head.resource, head.size, -16, 4)
    r.attach("default", "tail", "tail", tail.resource, tail.size, 10, 0)
    for s in ("legBL", "legBR", "legFL", "legFR"):
        if flippers:
            r.attach("default", s, "leg", leg.resource, leg.size, -14 if s.endswith("L") else 14, -6,
                     0 if s.endswith("L") else 180)
        else:
            r.attach("default", s, "leg", leg.resource, leg.size, 0, -12)
    r.animation("idle", 2.0, bones={
        "body": {"scale": breathe(2.0, 0.02, 0.03)},
        "head": {"rotate": rot((0, 0), (0.5, 6), (1.0, 0), (1.5, -4), (2.0, 0)),
                 "translate": bob(2.0, -3, 0)},
        "tail": {"rotate": swing(2.0, 10)},
    })
    amp = 22 if flippers else 16
    r.animation("move", 0.8, bones={
        "legFL": {"rotate": swing(0.8, amp)}, "legBR": {"rotate": swing(0.8, amp)},
        "legFR": {"rotate": swing(0.8, -amp)}, "legBL": {"rotate": swing(0.8, -amp)},
        "body": {"translate": hop(0.8, 3), "rotate": swing(0.8, 2)},
        "head": {"translate": bob(0.8, -5, 0)}, "tail": {"rotate": swing(0.8, 14)},
    })
    r.animation("touch", 1.0, bones={
        "head": {"translate": mv((0, 0, 0), (0.15, 26, -6), (0.7, 26, -6), (1.0, 0, 0))},
        "legFL": {"translate": mv((0, 0, 0), (0.15, 12, 8), (0.7, 12, 8), (1.0, 0, 0))},
        "legFR": {"translate": mv((0, 0, 0), (0.15, -10, 8), (0.7, -10, 8), (1.0, 0, 0))},
        "body": {"rotate": rot((0, 0), (0.2, 4), (0.3, -4), (0.4, 3), (0.5, -2), (0.6, 0)),
                 "scale": sc((0, 1, 1), (0.15, 1.04, 0.95), (0.8, 1.04, 0.95), (1.0, 1, 1))},
    })
    r.write()
    return r


# ---------------------------------------------------------------- swimmers
SWIMMERS = {
    "Animal2002002": ("seal", "#8d99ae", "#c5ced9"),
    "Animal2002003": ("dolphin", "#4d8fd1", "#d7ecff"),
}


def swimmer(animal, look):
    name, body_c, belly_c = look
    folder = "AnimalPrefab/%s/" % animal
    outline = dark(body_c, 0.65)
    if name == "seal":
        body_items = [path("M 20 60 Q 6 30 40 16 Q 90 4 140 40 Q 150 56 130 64 Q 70 72 20 60 Z", body_c, outline),
                      path("M 30 58 Q 70 66 120 60 Q 90 44 40 46 Z", belly_c),
                      circle(80, 30, 4, dark(body_c, 0.8)), circle(100, 38, 3, dark(body_c, 0.8)),
                      ellipse(52, 24, 16, 7, light(body_c, 0.4))]
        head_items = [circle(34, 30, 28, body_c, outline), ellipse(18, 38, 12, 9, belly_c), *eye(26, 22, 6),
                      circle(8, 34, 4, "#2b2320"),
                      path("M 14 40 L -2 36 M 14 42 L -2 44 M 22 42 L 30 48", None, dark(body_c, 0.5), 2)]
    else:
        body_items = [path("M 10 44 Q 30 10 90 12 Q 136 16 150 44 Q 120 66 60 64 Q 24 62 10 44 Z", body_c, outline),
                      path("M 22 48 Q 60 62 130 50 Q 90 40 40 42 Z", belly_c),
                      ellipse(60, 22, 20, 6, light(body_c, 0.4))]
        head_items = [path("M 60 50 Q 30 56 14 48 Q -2 44 2 36 Q 10 30 24 30 Q 30 8 58 10 Z", body_c, outline),
                      path("M 4 40 Q 14 46 26 42", None, dark(body_c, 0.5), 3), *eye(34, 24, 5)]
    body = Part(folder + "Body", 156, 72, body_items, "Body of the %s; bottom centre on the body bone." % name)
    head = Part(folder + "Head", 62, 60, head_items, "Head of the %s, looking left." % name)
    flipper = Part(folder + "Flipper", 50, 34, [path("M 46 4 Q 20 6 4 30 Q 30 28 48 14 Z", dark(body_c, 0.85),
                                                     outline, 4)], "Front flipper of the %s." % name)
    tail = Part(folder + "Tail", 60, 56, [path("M 2 28 Q 20 24 30 22 Q 44 2 58 4 Q 48 20 44 28 Q 48 36 58 52 "
                                               "Q 44 54 30 34 Q 20 32 2 28 Z", body_c, outline, 4)],
                "Tail of the %s." % name)
    sh = Part(folder + "Shadow", 160, 30, [shadow(80, 15, 76, 13)], "Shadow of the %s." % name)
    r = Rig("AnimalPrefab/" + animal, name)
    r.bone("root").bone("shadow", "root").bone("body", "root", 0, 6)
    r.bone("tail", "body", 70, 24).bone("head", "body", -62, 48 if name == "seal" else 34)
    r.bone("flipper", "body", -16, 14)
    slots = [("shadow", "shadow"), ("tail", "tail"), ("body", "body"), ("head", "head"), ("flipper", "flipper")]
    if name == "dolphin":
        r.bone("fin", "body", 16, 62)
        slots.insert(1, ("fin", "fin"))
    for s, a in slots:
        r.slot(s, s, a)
    r.attach("default", "shadow", "shadow", sh.resource, sh.size)
    r.attach("default", "body", "body", body.resource, body.size, 0, 36)
    r.attach("default", "head", "head", head.resource, head.size, -4, 0)
    r.attach("default", "flipper", "flipper", flipper.resource, flipper.size, -14, -8)
    r.attach("default", "tail", "tail", tail.resource, tail.size, 26, 0)
    if name == "dolphin":
        fin = Part(folder + "Fin", 44, 40, [path("M 4 38 Q 16 10 38 2 Q 30 20 40 38 Z", body_c, outline, 4)],
                   "Back fin of the dolphin.")
        r.attach("default", "fin", "fin", fin.resource, fin.size, 2, 14)
    fin_keys = {"fin": {"rotate": swing(0.9, 4)}} if name == "dolphin" else {}
    r.animation("idle", 1.8, bones={
        "body": {"translate": bob(1.8, 0, 4), "scale": breathe(1.8, 0.02, 0.03)},
        "tail": {"rotate": swing(1.8, 12)}, "head": {"rotate": swing(1.8, 5, 0.25)},
        "flipper": {"rotate": swing(1.8, 10)}, **({"fin": {"rotate": swing(1.8, 3)}} if name == "dolphin" else {}),
    })
    r.animation("move", 0.9, bones={
        "body": {"rotate": swing(0.9, 5), "translate": hop(0.9, 10 if name == "seal" else 6)},
        "tail": {"rotate": swing(0.9, 26, 0.25)}, "flipper": {"rotate": swing(0.9, 30)},
        "head": {"rotate": swing(0.9, -4)}, **fin_keys,
    })
    r.animation("touch", 0.9, bones={
        "body": {"translate": mv((0, 0, 0), (0.25, 0, 30), (0.5, 0, 0), (0.9, 0, 0)),
                 "rotate": rot((0, 0), (0.25, -10), (0.5, 0), (0.6, 0)),
                 "scale": sc((0, 1, 1), (0.1, 1.08, 0.92), (0.5, 1.08, 0.92), (0.65, 1, 1))},
        "flipper": {"rotate": rot((0, 0), (0.1, 40), (0.2, -10), (0.3, 40), (0.4, -10), (0.5, 40), (0.9, 0))},
        "tail": {"rotate": rot((0, 0), (0.25, 30), (0.5, -10), (0.9, 0))},
        "shadow": {"scale": sc((0, 1, 1), (0.25, 0.8, 0.8), (0.5, 1, 1))},
    })
    r.write()
    return r


# ---------------------------------------------------------------- hermit crab
def hermit_crab(animal):
    folder = "AnimalPrefab/%s/" % animal
    red, out = "#e85d3f", "#9c2f18"
    shell = Part(folder + "Shell", 104, 96, [
        path("M 10 92 Q 0 40 44 12 Q 80 -4 98 30 Q 110 60 92 92 Z", "#f2cc8f", "#a8773a"),
        path("M 60 86 Q 30 80 36 54 Q 44 30 70 36 Q 88 44 80 62 Q 72 74 60 66 Q 52 58 60 52", None, "#c98b3c", 6),
        ellipse(36, 28, 12, 7, "#fff1d6")], "The spiral shell the crab lives in.")
    body = Part(folder + "Body", 70, 50, [ellipse(35, 28, 32, 20, red, out), ellipse(24, 20, 9, 5, "#ff9e86")],
                "Body of the hermit crab.")
    eyes = Part(folder + "Eyes", 50, 46, [line(14, 44, 10, 14, out, 4), line(34, 44, 38, 12, out, 4),
                                           circle(10, 12, 8, "#ffffff", out, 3), circle(38, 10, 8, "#ffffff", out, 3),
                                           circle(8, 12, 4, "#2b2320"), circle(36, 10, 4, "#2b2320")],
                "Eyes on stalks.")
    claw_items = [path("M 56 26 Q 40 30 30 28", None, out, 8),
                  path("M 34 28 Q 14 44 2 30 L 18 24 L 4 14 Q 16 0 34 18 Z", red, out, 4)]
    claw = Part(folder + "Claw", 58, 44, claw_items, "The big claw.")
    claw_s = Part(folder + "ClawSmall", 58, 44, [path("M 56 26 Q 44 28 36 28", None, out, 7),
                                                 path("M 38 28 Q 24 38 14 30 L 26 26 L 16 18 Q 26 10 38 20 Z", red,
                                                      out, 4)], "The small claw.")
    legs = Part(folder + "Legs", 80, 36, [path("M 12 4 L 2 32 M 30 4 L 22 34 M 50 4 L 56 34 M 68 4 L 78 32", None,
                                               red, 7),
                                          path("M 12 4 L 2 32 M 30 4 L 22 34 M 50 4 L 56 34 M 68 4 L 78 32", None,
                                               "#ff8a70", 3)], "Four walking legs.")
    sh = Part(folder + "Shadow", 130, 28, [shadow(65, 14, 62, 12)], "Shadow of the hermit crab.")
    r = Rig("AnimalPrefab/" + animal, "hermit-crab")
    r.bone("root").bone("shadow", "root").bone("legs", "root", -6, 16).bone("body", "root", 0, 30)
    r.bone("shell", "body", 30, 10).bone("eyes", "body", -22, 18)
    r.bone("clawS", "body", -30, -2).bone("claw", "body", -40, 10)
    for s, a in (("shadow", "shadow"), ("legs", "legs"), ("shell", "shell"), ("eyes", "eyes"), ("body", "body"),
                 ("clawS", "claw"), ("claw", "claw")):
        r.slot(s, s, a)
    r.attach("default", "shadow", "shadow", sh.resource, sh.size)
    r.attach("default", "legs", "legs", legs.resource, legs.size, 0, -2)
    r.attach("default", "body", "body", body.resource, body.size)
    r.attach("default", "shell", "shell", shell.resource, shell.size, 10, 30)
    r.attach("default", "eyes", "eyes", eyes.resource, eyes.size, 0, 20)
    r.attach("default", "claw", "claw", claw.resource, claw.size, -20, 0)
    r.attach("default", "clawS", "claw", claw_s.resource, claw_s.size, -20, 0)
    r.animation("idle", 1.4, bones={
        "eyes": {"rotate": swing(1.4, 6), "scale": sc((0, 1, 1), (1.1, 1, 1), (1.2, 1, 0.6), (1.3, 1, 1), (1.4, 1, 1))},
        "claw": {"rotate": swing(1.4, 8)}, "body": {"translate": bob(1.4, 0, 2)},
    })
    r.animation("move", 0.4, bones={
        "legs": {"translate": bob(0.4, 4, 0), "scale": sc((0, 1, 1), (0.1, 0.92, 1), (0.2, 1, 1), (0.3, 0.92, 1),
                                                            (0.4, 1, 1))},
        "body": {"translate": hop(0.4, 4), "rotate": swing(0.4, 3)},
        "shell": {"rotate": swing(0.4, -3)}, "claw": {"rotate": swing(0.4, 10)},
        "clawS": {"rotate": swing(0.4, -10)},
    })
    r.animation("touch", 0.8, bones={
        "eyes": {"translate": mv((0, 0, 0), (0.1, 14, -16), (0.6, 14, -16), (0.8, 0, 0))},
        "claw": {"rotate": rot((0, 0), (0.1, 30), (0.2, -10), (0.3, 30), (0.4, -10), (0.8, 0))},
        "clawS": {"rotate": rot((0, 0), (0.15, -25), (0.3, 10), (0.45, -25), (0.8, 0))},
        "body": {"translate": mv((0, 0, 0), (0.1, 10, -6), (0.6, 10, -6), (0.8, 0, 0))},
    })
    r.write()
    return r


def tombstone():
    folder = "AnimalPrefab/Tombstone/"
    stone = Part(folder + "Stone", 90, 110, [
        path("M 8 108 L 8 44 Q 8 6 45 6 Q 82 6 82 44 L 82 108 Z", "#b8bec6", "#6e7a86"),
        path("M 45 30 L 45 70 M 30 44 L 60 44", None, "#8a949e", 8),
        ellipse(28, 24, 10, 6, "#dde2e7")], "A grey stone for an animal that is gone.")
    grass = Part(folder + "Grass", 120, 30, [path(blob(60, 18, 54, 10, 10, 0.3, 3), "#6cc04a", "#3f8a2a", 4),
                                             circle(22, 14, 5, "#ffffff"), circle(96, 12, 5, "#ffe066")],
                 "A tuft of grass with two flowers at its foot.")
    sh = Part(folder + "Shadow", 120, 28, [shadow(60, 14, 56, 12)], "Shadow of the stone.")
    r = Rig("AnimalPrefab/Animal_Tombstone", "tombstone")
    r.bone("root").bone("shadow", "root").bone("stone", "root").bone("grass", "root")
    for s in ("shadow", "stone", "grass"):
        r.slot(s, s, s)
    r.attach("default", "shadow", "shadow", sh.resource, sh.size)
    r.attach("default", "stone", "stone", stone.resource, stone.size, 0, 56)
    r.attach("default", "grass", "grass", grass.resource, grass.size, 0, 8)
    r.animation("idle", 2.0, bones={"grass": {"scale": breathe(2.0, 0.04, 0.1)}})
    r.animation("move", 1.0, bones={"stone": {"rotate": swing(1.0, 2)}})
    r.animation("touch", 0.6, bones={"stone": {"rotate": rot((0, 0), (0.1, 5), (0.2, -5), (0.3, 3), (0.4, -2),
                                                             (0.6, 0))}})
    r.write()
    return r


def make():
    out = [bird(a, s) for a, s in BIRDS.items()]
    out += [shell_walker(a, s) for a, s in SHELLS.items()]
    out += [swimmer(a, s) for a, s in SWIMMERS.items()]
    out.append(hermit_crab("Animal2003001"))
    out.append(tombstone())
    return out
