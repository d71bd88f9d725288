#!/usr/bin/env python3
"""Draws the pictures of the reward screens under assets/UI/: the stamp of a
reward taken, the cards of the collection index (found and not found
yet), the rows and bars the reward screens draw at their own size, the
calendar's day card and the event pop-up's banner. The look is the one of make_ui.py and
docs/art.md (Screens): flat fills, one darker outline of the fill's own hue,
a highlight up-left, light coming from the upper left. Deterministic: running
it again changes no file.

    python3 tools/art/make_reward_ui.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svgkit  # noqa: E402
from svgkit import circle, dark, ellipse, light, path, poly, rect  # noqa: E402

RED = "#e63946"
WHITE = "#ffffff"
CREAM = "#fffaf0"
CREAM_EDGE = "#d9c9a3"
SKY = "#8fd3f4"
SEA = "#45b6e6"
OPEN_SEA = "#2f8fd8"
SAND = "#f4d99b"
GRASS = "#6cc04a"
AMBER = "#ffb703"
SPARKLE = "#ffd23f"
METAL = "#a9b4bf"
PURPLE = "#9b5de5"
TEAL = "#2ec4b6"
SLIME = "#7ed957"


def write(name, w, h, items, comment):
    """Writes UI/<name>.svg only when its text changed (make_ui.py does the same)."""
    text = svgkit.svg(w, h, items, comment)
    full = os.path.join(svgkit.ASSETS, "UI", name + ".svg")
    old = open(full, encoding="utf-8").read() if os.path.exists(full) else None
    if old != text:
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)


def stamp():
    # A round ink stamp: a red disc with a white ring and a tick, tipped a
    # little, as if pressed on by hand.
    tick = "M 19 33 L 28 42 L 46 22"
    write("Stamp", 64, 64, [
        circle(32, 34, 27, "#000000", opacity=0.18),
        svgkit.group([
            circle(32, 32, 27, RED, dark(RED), 4),
            circle(32, 32, 20, "none", WHITE, 3, opacity=0.9),
            path(tick, "none", WHITE, 7),
            ellipse(23, 21, 7, 4, light(RED), opacity=0.6),
        ], transform="rotate(-12 32 32)"),
    ], "A reward taken: a red stamp with a tick, 64 x 64, centre.")


def day_card():
    # White (the code tints today's card), with a pale sky window that the
    # reward's picture sits in.
    write("DayCard", 108, 160, [
        rect(4, 8, 100, 150, "#d8ccb0", rx=16),
        rect(4, 4, 100, 150, WHITE, "#eadfc6", 4, rx=16),
        rect(14, 12, 80, 78, "#e6f4fb", rx=12),
        ellipse(30, 24, 10, 5, WHITE, opacity=0.8),
    ], "A day of the daily bonus calendar, 108 x 160: a card with a window for the reward's picture. "
       "Light, so that its colour tints it.")


INSET = "#f3ead6"
INSET_EDGE = "#e2d4b4"


def inset(name, w, h, comment):
    # The inset box of a panel (PanelInner's look) drawn at the size it is
    # shown, so that it is copied rather than sliced or stretched each frame.
    write(name, w, h, [rect(3, 3, w - 6, h - 6, INSET, INSET_EDGE, 3, rx=14)], comment)


def part_cards():
    inset("PartCard", 120, 150, "A DNA part's card in the collection index, 120 x 150, drawn at its size.")
    # The cover of a part not found yet: the card darkened, with a padlock.
    body = [rect(3, 3, 114, 144, "#9e8f7a", "#7d705f", 3, rx=14),
            rect(9, 9, 102, 30, "#a99a84", rx=10, opacity=0.6)]
    shackle = "M 48 62 V 54 Q 48 41 60 41 Q 72 41 72 54 V 62"
    body += [
        path(shackle, "none", dark(METAL), 10),
        path(shackle, "none", METAL, 5),
        rect(40, 60, 40, 30, AMBER, dark(AMBER), 4, rx=8),
        rect(45, 64, 14, 6, light(AMBER), rx=3, opacity=0.8),
        circle(60, 73, 5, "#5a3b12"),
        rect(58, 74, 4, 9, "#5a3b12", rx=2),
    ]
    write("PartCardLocked", 120, 150, body,
          "A DNA part not found yet, 120 x 150: the card darkened under an amber padlock. The game writes its caption.")


def rows():
    inset("MissionRow", 920, 80, "A mission's row on the mission screen, 920 x 80, drawn at its size.")
    inset("RankBar", 1140, 72, "The rank reward's bar along the collection index's bottom, 1140 x 72.")


def pennants(x0, x1, y, sag, n):
    """A string of triangular flags hanging from (x0, y) to (x1, y)."""
    colours = [RED, AMBER, TEAL, PURPLE, GRASS]
    items = []
    pts = []
    for i in range(33):
        t = i / 32
        pts.append((x0 + (x1 - x0) * t, y + sag * 4 * t * (1 - t)))
    items.append(path("M " + " L ".join("%s %s" % (svgkit.f(px), svgkit.f(py)) for px, py in pts), "none",
                      "#7a5c3a", 3))
    for k in range(n):
        t = (k + 0.5) / n
        px = x0 + (x1 - x0) * t
        py = y + sag * 4 * t * (1 - t)
        c = colours[k % len(colours)]
        items.append(poly([(px - 12, py), (px + 12, py), (px, py + 26)], c, dark(c), 3))
    return items


def balloon(cx, cy, r, colour):
    return [
        path("M %s %s Q %s %s %s %s" % (svgkit.f(cx), svgkit.f(cy + r * 1.2), svgkit.f(cx - 8), svgkit.f(cy + r * 2),
                                       svgkit.f(cx + 4), svgkit.f(cy + r * 2.8)), "none", "#7a5c3a", 2),
        ellipse(cx, cy, r, r * 1.2, colour, dark(colour), 4),
        poly([(cx - 5, cy + r * 1.2 + 6), (cx + 5, cy + r * 1.2 + 6), (cx, cy + r * 1.2 - 2)], colour, dark(colour), 2),
        ellipse(cx - r * 0.35, cy - r * 0.45, r * 0.28, r * 0.4, light(colour, 0.55), opacity=0.8),
    ]


def slime(cx, ground, s, colour):
    """A slime standing at (cx, ground), s pixels high, facing left."""
    w = s * 1.2
    body = "M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        svgkit.f(cx - w / 2), svgkit.f(ground), svgkit.f(cx - w / 2), svgkit.f(ground - s * 1.25),
        svgkit.f(cx), svgkit.f(ground - s), svgkit.f(cx + w / 2), svgkit.f(ground - s * 1.25),
        svgkit.f(cx + w / 2), svgkit.f(ground))
    return [
        svgkit.shadow(cx, ground + 2, w * 0.55, 6),
        path(body, colour, dark(colour), 4),
        ellipse(cx - w * 0.2, ground - s * 0.62, w * 0.12, s * 0.1, light(colour, 0.55), opacity=0.8),
        ellipse(cx - w * 0.17, ground - s * 0.38, 4, 6, "#323232"),
        ellipse(cx + w * 0.05, ground - s * 0.38, 4, 6, "#323232"),
        circle(cx - w * 0.17 - 1.5, ground - s * 0.38 - 2.5, 1.5, WHITE),
        circle(cx + w * 0.05 - 1.5, ground - s * 0.38 - 2.5, 1.5, WHITE),
        path("M %s %s Q %s %s %s %s" % (svgkit.f(cx - w * 0.12), svgkit.f(ground - s * 0.22), svgkit.f(cx - w * 0.06),
                                       svgkit.f(ground - s * 0.14), svgkit.f(cx), svgkit.f(ground - s * 0.22)),
             "none", "#323232", 3),
    ]


def palm(x, ground):
    trunk = "M %s %s Q %s %s %s %s" % (x, ground, x + 8, ground - 50, x - 4, ground - 100)
    items = [path(trunk, "none", dark("#a0683a"), 13), path(trunk, "none", "#a0683a", 8)]
    top = (x - 4, ground - 100)
    for a in (200, 240, 290, 330, 10):
        r = math.radians(a)
        ex, ey = top[0] + 52 * math.cos(r), top[1] + 34 * math.sin(r) + 10
        mx, my = top[0] + 30 * math.cos(r), top[1] + 26 * math.sin(r) - 14
        leaf = "M %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            svgkit.f(top[0]), svgkit.f(top[1]), svgkit.f(mx), svgkit.f(my - 6), svgkit.f(ex), svgkit.f(ey),
            svgkit.f(mx), svgkit.f(my + 8), svgkit.f(top[0]), svgkit.f(top[1]))
        items.append(path(leaf, GRASS, dark(GRASS), 3))
    items.append(circle(top[0] + 3, top[1] + 6, 6, "#8a5a2b", dark("#8a5a2b"), 2))
    return items


def event_banner():
    w, h = 680, 230
    items = [
        # Sky, sun and clouds.
        rect(0, 0, w, h, SKY, rx=18),
        circle(636, 118, 24, SPARKLE, dark(SPARKLE), 4),
        ellipse(628, 110, 8, 5, light(SPARKLE, 0.6), opacity=0.9),
        path(svgkit.blob(150, 70, 46, 18, 9, 0.12, 2), WHITE, opacity=0.85),
        path(svgkit.blob(430, 52, 34, 13, 8, 0.12, 5), WHITE, opacity=0.8),
        # The sea with a band of open water at the bottom.
        rect(0, 150, w, 80, SEA, rx=0),
        path("M 0 200 H %s V 212 Q %s 230 %s 230 H 18 Q 0 230 0 212 Z" % (w, w, w - 18), OPEN_SEA),
        path("M 60 172 q 14 -8 28 0 M 520 190 q 14 -8 28 0 M 610 168 q 12 -7 24 0", "none", WHITE, 3,
             opacity=0.7),
    ]
    # The island: sand, then grass on top.
    items += [
        ellipse(340, 178, 230, 34, SAND, dark(SAND, 0.72), 4),
        path(svgkit.blob(340, 160, 170, 24, 12, 0.08, 3), GRASS, dark(GRASS, 0.72), 4),
        ellipse(280, 150, 40, 8, light(GRASS, 0.5), opacity=0.6),
    ]
    items += palm(198, 168)
    items += balloon(86, 92, 20, RED) + balloon(120, 70, 17, TEAL) + balloon(560, 110, 19, PURPLE)
    items += slime(300, 168, 52, SLIME) + slime(380, 170, 40, "#ff9ebb") + slime(450, 166, 46, "#ffd166")
    # Sparkles over the party.
    for (sx, sy, r) in ((250, 96, 9), (488, 96, 7), (344, 78, 8)):
        items.append(poly(svgkit.star(sx, sy, r, r * 0.42, 4, -90), SPARKLE, dark(SPARKLE), 2))
    items += pennants(10, w - 10, 12, 26, 14)
    write("EventBanner", w, h, items,
          "The event pop-up's picture, 680 x 230: an island party with slimes, balloons and pennants. No text.")


if __name__ == "__main__":
    stamp()
    day_card()
    part_cards()
    rows()
    event_banner()
