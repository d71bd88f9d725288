#!/usr/bin/env python3
"""Draws the screen parts under assets/UI/: nine-slice panels and buttons,
tabs, the close button, toggles, slider, input field, scroll bar, the red
dot and the icons of the screens. The resource icons Food, Amber, Seed and
Battery are drawn by make_world.py. Deterministic: running it again
changes no file. The look is described in docs/art.md (Screens)."""

import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "UI")

# Palette (docs/art.md, Screens).
CREAM = "#fffaf0"
CREAM_EDGE = "#d9c9a3"
SHADOW = "#000000"
WHITE = "#ffffff"
FACE_EDGE = "#b9b9b9"
GREY = "#c8c8c8"
GREY_EDGE = "#9a9a9a"
DARK = "#323232"
GREEN = "#6cc04a"
GREEN_EDGE = "#3f8a2a"
AMBER = "#ffb703"
AMBER_EDGE = "#c77d00"
RED = "#e63946"
RED_EDGE = "#8f2430"
BLUE = "#3366cc"
BLUE_EDGE = "#1f3f7e"
TEAL = "#2ec4b6"
TEAL_EDGE = "#1c7a71"
PURPLE = "#9b5de5"
PURPLE_EDGE = "#603a8e"
BROWN = "#8a5a2b"
BROWN_EDGE = "#553819"


def write(name, w, h, body, comment):
    path = os.path.join(ROOT, name + ".svg")
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"  <!-- {comment} -->\n" + "".join("  " + line + "\n" for line in body) + "</svg>\n")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = open(path).read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w") as f:
            f.write(text)


def rect(x, y, w, h, r, fill, stroke=None, sw=0, opacity=None):
    s = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw}"'
    if opacity is not None:
        s += f' opacity="{opacity}"'
    return s + "/>"


def circle(cx, cy, r, fill, stroke=None, sw=0, opacity=None):
    s = f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw}"'
    if opacity is not None:
        s += f' opacity="{opacity}"'
    return s + "/>"


def path(d, fill, stroke=None, sw=0, extra=""):
    s = f'<path d="{d}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"'
    return s + extra + "/>"


def poly(points, fill, stroke=None, sw=0):
    s = f'<polygon points="{points}" fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"'
    return s + "/>"


def panels():
    # 96 × 96, border 32 on every side: corners of radius 24 fit the border.
    write("Panel", 96, 96, [
        rect(4, 8, 88, 84, 24, SHADOW, opacity=0.18),
        rect(4, 4, 88, 84, 24, CREAM, CREAM_EDGE, 6),
    ], "Pop-up panel, nine-slice: border 32 on every side. Cream, tinted by code when needed.")
    write("PanelInner", 64, 64, [
        rect(3, 3, 58, 58, 14, "#f3ead6", "#e2d4b4", 3),
    ], "Inset box inside a panel (a list entry, a reward slot), nine-slice: border 20.")
    write("Header", 96, 64, [
        rect(2, 2, 92, 60, 20, WHITE, FACE_EDGE, 4),
    ], "Title ribbon at a panel's top, white (tinted), nine-slice: border 24 on every side.")


def buttons():
    # 240 × 80, border 30 all round. Faces are white: the Image colour tints them.
    write("Button", 240, 80, [
        rect(3, 7, 234, 70, 24, FACE_EDGE),
        rect(3, 3, 234, 66, 24, WHITE),
        rect(16, 10, 208, 18, 9, WHITE, opacity=0.6),
    ], "Button face, normal: white (tinted by code), a darker lip below. Nine-slice: border 30.")
    write("ButtonPressed", 240, 80, [
        rect(3, 9, 234, 68, 24, FACE_EDGE),
        rect(3, 9, 234, 64, 24, "#ececec"),
    ], "Button face, pressed: pushed down onto its lip. Nine-slice: border 30.")
    write("ButtonDisabled", 240, 80, [
        rect(3, 7, 234, 70, 24, GREY_EDGE, opacity=0.6),
        rect(3, 3, 234, 66, 24, GREY),
    ], "Button face, disabled: flat grey (drawn untinted). Nine-slice: border 30.")
    write("Tab", 160, 56, [
        path("M3 53 V22 Q3 3 22 3 H138 Q157 3 157 22 V53 Z", "#e6dcc4", CREAM_EDGE, 4),
    ], "Tab, not chosen: a rounded top. Nine-slice: border 24 left and right, 24 top, 8 bottom.")
    write("TabSelected", 160, 56, [
        path("M3 56 V22 Q3 3 22 3 H138 Q157 3 157 22 V56 Z", CREAM, CREAM_EDGE, 4),
    ], "Tab, chosen: panel cream, open into the panel below. Nine-slice like Tab.")
    write("Close", 56, 56, [
        circle(28, 30, 24, RED_EDGE),
        circle(28, 27, 24, RED, RED_EDGE, 4),
        path("M19 18 L37 36 M37 18 L19 36", "none", WHITE, 7),
    ], "Close button: a red disc with a white cross.")
    write("Back", 56, 56, [
        circle(28, 30, 24, BLUE_EDGE),
        circle(28, 27, 24, BLUE, BLUE_EDGE, 4),
        path("M32 15 L20 27 L32 39", "none", WHITE, 7),
    ], "Back button: a blue disc with a white arrow to the left.")


def controls():
    write("ToggleTrack", 96, 48, [
        rect(3, 3, 90, 42, 21, WHITE, FACE_EDGE, 4),
    ], "Switch track, white: tinted green when on, grey when off.")
    write("ToggleKnob", 48, 48, [
        circle(24, 26, 19, SHADOW, opacity=0.2),
        circle(24, 23, 19, WHITE, FACE_EDGE, 3),
    ], "Switch knob: sits at the left (off) or right (on) of the track.")
    write("CheckBox", 48, 48, [
        rect(4, 4, 40, 40, 10, WHITE, FACE_EDGE, 4),
    ], "Check box, empty.")
    write("CheckMark", 48, 48, [
        path("M12 25 L21 34 L37 14", "none", GREEN_EDGE, 8),
    ], "Check mark drawn over the check box while on.")
    write("SliderBack", 64, 24, [
        rect(2, 2, 60, 20, 10, "#5a4a3a", "#3b2f24", 3, opacity=0.85),
    ], "Bar lane (progress bars, volume), nine-slice: border 12 left and right, 11 top and bottom.")
    write("SliderFill", 64, 24, [
        rect(2, 2, 60, 20, 10, WHITE),
        rect(8, 5, 48, 6, 3, WHITE, opacity=0.7),
    ], "Bar fill, white: tinted by code (green progress, amber experience, blue battery). Nine-slice like the lane.")
    write("SliderHandle", 40, 40, [
        circle(20, 22, 16, SHADOW, opacity=0.2),
        circle(20, 19, 16, WHITE, FACE_EDGE, 3),
    ], "Slider handle, for sliders the player drags.")
    write("InputField", 96, 64, [
        rect(3, 3, 90, 58, 16, WHITE, FACE_EDGE, 4),
        rect(7, 7, 82, 8, 4, "#eeeeee"),
    ], "Text box, white with an inner shade at the top. Nine-slice: border 24.")
    write("ScrollBar", 16, 64, [
        rect(2, 2, 12, 60, 6, SHADOW, opacity=0.15),
    ], "Scroll bar lane, nine-slice: border 8 top and bottom.")
    write("ScrollHandle", 16, 64, [
        rect(2, 2, 12, 60, 6, "#8c7b65"),
    ], "Scroll bar handle, nine-slice: border 8 top and bottom.")
    write("RedDot", 24, 24, [
        circle(12, 12, 10, RED, WHITE, 3),
    ], "Red dot: something new behind a button. Placed at the button's upper-right corner.")


def icon(name, body, comment):
    write(name, 64, 64, body, comment)


def icons():
    icon("Token", [
        circle(32, 34, 26, AMBER_EDGE),
        circle(32, 31, 26, "#ffd23f", AMBER_EDGE, 4),
        circle(32, 31, 17, "none", AMBER_EDGE, 3),
        path("M27 21 V41 M27 31 L37 21 M29 30 L37 41", "none", AMBER_EDGE, 4),
    ], "KRV token: a gold coin with a K.")
    icon("Tile", [
        poly("32,10 58,24 32,38 6,24", GREEN, GREEN_EDGE, 4),
        path("M6 24 V36 L32 50 L58 36 V24 L32 38 Z", BROWN, BROWN_EDGE, 4),
        path("M20 20 Q26 16 30 20", "none", "#a6df8a", 3),
    ], "Ground tile: a grass block.")
    icon("Egg", [
        path("M32 6 C46 6 54 28 54 40 C54 52 44 60 32 60 C20 60 10 52 10 40 C10 28 18 6 32 6 Z",
             "#fdf0d5", "#b69a6a", 4),
        circle(24, 38, 4, "#f4a261"), circle(40, 30, 3, "#f4a261"), circle(38, 48, 3, "#f4a261"),
        path("M21 18 Q24 13 28 12", "none", WHITE, 3),
    ], "Egg: cream with spots.")
    icon("Mail", [
        rect(6, 14, 52, 38, 6, WHITE, BLUE_EDGE, 4),
        path("M8 17 L32 36 L56 17", "none", BLUE_EDGE, 4),
    ], "Mail: an envelope.")
    icon("Mission", [
        rect(12, 8, 40, 50, 6, CREAM, BROWN_EDGE, 4),
        rect(24, 4, 16, 10, 3, BROWN, BROWN_EDGE, 3),
        path("M19 26 L23 30 L30 22 M19 42 L23 46 L30 38", "none", GREEN_EDGE, 4),
        path("M34 27 H45 M34 43 H45", "none", BROWN_EDGE, 4),
    ], "Missions: a clipboard with ticks.")
    icon("Bonus", [
        rect(8, 26, 48, 32, 5, RED, RED_EDGE, 4),
        rect(6, 18, 52, 12, 4, "#ff6b6b", RED_EDGE, 4),
        rect(28, 18, 8, 40, 0, AMBER),
        path("M32 18 C22 6 12 12 22 18 M32 18 C42 6 52 12 42 18", "none", AMBER_EDGE, 4),
    ], "Daily bonus: a gift box.")
    icon("Index", [
        path("M6 14 Q19 8 32 14 V56 Q19 50 6 56 Z", "#f4d99b", BROWN_EDGE, 4),
        path("M58 14 Q45 8 32 14 V56 Q45 50 58 56 Z", CREAM, BROWN_EDGE, 4),
        circle(45, 32, 7, GREEN, GREEN_EDGE, 3),
    ], "Index of species: an open book with a critter mark.")
    teeth = []
    import math
    for k in range(8):
        a = k * math.pi / 4
        x, y = 32 + 22 * math.cos(a), 32 + 22 * math.sin(a)
        teeth.append(circle(round(x, 2), round(y, 2), 7, "#a9b4bf", "#69707a", 3))
    icon("Settings", teeth + [
        circle(32, 32, 20, "#a9b4bf", "#69707a", 4),
        circle(32, 32, 8, WHITE, "#69707a", 3),
    ], "Settings: a cog.")
    icon("Wallet", [
        rect(6, 16, 52, 40, 8, TEAL, TEAL_EDGE, 4),
        path("M10 16 L40 6 L46 16", "none", TEAL_EDGE, 4),
        rect(38, 28, 20, 16, 5, "#7ee0d6", TEAL_EDGE, 4),
        circle(46, 36, 3, TEAL_EDGE),
    ], "Wallet: a teal purse with a clasp.")
    icon("Shop", [
        rect(10, 28, 44, 30, 4, CREAM, BROWN_EDGE, 4),
        path("M6 28 L12 10 H52 L58 28 Z", RED, RED_EDGE, 4),
        path("M20 10 L18 28 M32 10 V28 M44 10 L46 28", "none", WHITE, 4),
        rect(26, 40, 12, 18, 2, BROWN, BROWN_EDGE, 3),
    ], "Shop: a stall with a striped awning.")
    icon("Event", [
        poly("32,5 39,23 58,24 43,36 48,55 32,44 16,55 21,36 6,24 25,23", "#ffd23f", AMBER_EDGE, 4),
    ], "Event: a star.")
    icon("Friend", [
        circle(32, 22, 12, "#f4a261", "#a0612f", 4),
        path("M10 58 C10 40 54 40 54 58 Z", PURPLE, PURPLE_EDGE, 4),
    ], "Player: a head and shoulders.")
    icon("MiniGame", [
        rect(6, 18, 52, 32, 14, PURPLE, PURPLE_EDGE, 4),
        path("M18 27 V41 M11 34 H25", "none", WHITE, 5),
        circle(42, 30, 4, "#ffd23f"), circle(49, 37, 4, "#4cc9f0"),
    ], "Mini-game: a game pad.")


def mail_and_wallet():
    # Mail entries: 240 x 80, nine-slice border 30 like the buttons, drawn
    # in their own colours (the entry does not tint them).
    write("MailUnread", 240, 80, [
        rect(3, 7, 234, 70, 24, CREAM_EDGE),
        rect(3, 3, 234, 66, 24, WHITE, AMBER, 4),
        rect(16, 10, 208, 16, 8, "#fff4d6", opacity=0.9),
    ], "Mail entry, not read yet: white with an amber rim, raised on its lip. Nine-slice: border 30.")
    write("MailRead", 240, 80, [
        rect(3, 6, 234, 71, 24, "#e2d4b4"),
        rect(3, 5, 234, 68, 24, "#f3ead6", "#e2d4b4", 3),
    ], "Mail entry, read: the panel's inner cream, flat, almost down on its lip. Nine-slice: border 30.")
    icon("MailClosed", [
        rect(6, 16, 52, 36, 6, WHITE, BLUE_EDGE, 4),
        path("M8 19 L32 37 L56 19", "none", BLUE_EDGE, 4),
        circle(32, 36, 7, RED, RED_EDGE, 3),
        circle(30, 34, 2, "#ff8a94"),
    ], "Mail not read yet: a closed envelope with a red seal.")
    icon("MailOpen", [
        poly("6,28 32,8 58,28", "#e6dcc4", BLUE_EDGE, 4),
        rect(14, 14, 36, 30, 3, WHITE, "#9aa7b8", 3),
        path("M20 22 H44 M20 29 H40", "none", "#9aa7b8", 3),
        path("M6 28 V52 Q6 56 10 56 H54 Q58 56 58 52 V28 L32 44 Z", "#f3ead6", BLUE_EDGE, 4),
    ], "Mail read: an open envelope with its letter showing.")
    icon("Arrow", [
        path("M8 26 H34 V14 L58 32 L34 50 V38 H8 Z", AMBER, AMBER_EDGE, 4),
        path("M13 30 H36", "none", "#ffd98a", 3),
    ], "An arrow to the right: what goes in becomes what comes out (amber to tokens).")


if __name__ == "__main__":
    panels()
    buttons()
    controls()
    icons()
    mail_and_wallet()
