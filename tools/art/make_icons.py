"""Shop and bonus icons by id: 128 x 128, inside a rounded square with a
white rim, centred pivot."""

from make_things import EGGS, egg_outline, egg_pattern
from make_world import GROUND, GROUND_DRAW, amber_icon, battery_icon, deco, food_icon, seed_icon
from svgkit import dark, ellipse, group, light, path, poly, rect, star, write_svg

FRAME_RIM = "#ffffff"


def frame(colour, items):
    return [rect(6, 6, 116, 116, colour, FRAME_RIM, 6, rx=22), ellipse(36, 24, 18, 7, light(colour, 0.35))] + items


def scaled(items, s, dx, dy):
    return group(items, transform="translate(%g %g) scale(%g)" % (dx, dy, s))


def tile_icons():
    for kind, (label, colour) in GROUND.items():
        ground = scaled(GROUND_DRAW[kind](0), 0.27, 64 - 185 * 0.27, 70 - 140 * 0.27)
        decoration = scaled(deco(kind, 1), 0.45, 64 - 60 * 0.45, 62 - 108 * 0.45)
        write_svg("TileIcon/TileIcon%02d" % kind, 128, 128, frame(light(colour, 0.55), [ground, decoration]),
                  "Shop icon of %s ground. Pivot: centre." % label)


def egg_icons():
    for eid, (name, shell, pattern_colour, kind) in EGGS.items():
        left, right = egg_outline(4, 126)
        egg = [poly(left + right, shell, dark(shell, 0.7))] + egg_pattern(kind, pattern_colour, 4, 126) + [
            ellipse(34, 34, 10, 16, light(shell, 0.6))]
        write_svg("EggIcon/EggIcon%d" % eid, 128, 128, frame(light(shell, 0.3) if eid != 1001 else "#bfe3a8",
                                                             [scaled(egg, 0.7, 64 - 50 * 0.7, 66 - 65 * 0.7)]),
                  "Shop icon of the %s. Pivot: centre." % name)


def pile(icon, n, colour, name, comment):
    """n resource icons heaped in the frame: more is a bigger heap."""
    # back row first, so the front row covers it
    spots = {1: [(64, 66)], 2: [(78, 58), (50, 74)], 3: [(64, 50), (42, 78), (86, 78)],
             5: [(50, 56), (78, 56), (36, 84), (92, 84), (64, 86)]}[n]
    s = {1: 1.5, 2: 1.2, 3: 1.05, 5: 0.85}[n]
    items = [icon(x, y, s) for x, y in spots]
    flat = [i for group_ in items for i in group_]
    if n >= 3:
        flat.append(poly(star(100, 30, 12, 5, 4), "#ffffff"))
    write_svg(name, 128, 128, frame(colour, flat), comment)


def shop_icons():
    amber_bg, seed_bg, food_bg, battery_bg = "#ffe8a3", "#d8f0c2", "#ffd3d6", "#c9f1fb"
    for i, n in enumerate((1, 2, 3, 5), start=1):
        pile(amber_icon, n, amber_bg, "PurchaseIcon/PurchaseIcon%02d" % i, "Amber offer %d: a heap of %d gems." % (i, n))
    merch = [(seed_icon, seed_bg, 2), (seed_icon, seed_bg, 5), (food_icon, food_bg, 2), (food_icon, food_bg, 5),
             (battery_icon, battery_bg, 1), (battery_icon, battery_bg, 3)]
    for i, (icon, bg, n) in enumerate(merch, start=1):
        pile(icon, n, bg, "MerchandiseIcon/MerchandiseIcon%02d" % i, "Shop offer %d: %d icons." % (i, n))
    for name, icon, bg in (("Amber", amber_icon, amber_bg), ("Food", food_icon, food_bg), ("Seed", seed_icon, seed_bg),
                           ("Battery", battery_icon, battery_bg)):
        pile(icon, 1, bg, "DailyBonusPicture/" + name, "Daily bonus reward: %s." % name.lower())
    gift = [rect(30, 54, 68, 52, "#e63946", "#9d1d28", 5, rx=6), rect(24, 40, 80, 20, "#ff6b75", "#9d1d28", 5, rx=6),
            rect(58, 40, 12, 66, "#ffd23f"),
            path("M 64 40 Q 40 14 36 34 Q 40 42 64 40 Q 88 14 92 34 Q 88 42 64 40", "#ffd23f", "#c99a00", 4)]
    write_svg("DailyBonusPicture/Item", 128, 128, frame("#f3d9ff", gift), "Daily bonus reward: an item, a gift box.")


def make():
    tile_icons()
    egg_icons()
    shop_icons()
