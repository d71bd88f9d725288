#!/usr/bin/env python3
"""Draws the pictures of the developer screens under assets/UI/: the API
tester's icon (a console window with a prompt and a plug) and the console
box its answers are shown in (nine-sliced, border 20). The look is the one
of make_ui.py and docs/art.md (Screens): flat fills, one darker outline of
the fill's own hue, a highlight up-left. Deterministic: running it again
changes no file.

    python3 tools/art/make_devtools_ui.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svgkit  # noqa: E402
from svgkit import circle, dark, light, path, rect  # noqa: E402

WHITE = "#ffffff"
CONSOLE = "#1f3b4d"
PROMPT = "#6cc04a"
AMBER = "#ffb703"
METAL = "#a9b4bf"


def write(name, w, h, items, comment):
    """Writes UI/<name>.svg only when its text changed (make_ui.py does the same)."""
    text = svgkit.svg(w, h, items, comment)
    full = os.path.join(svgkit.ASSETS, "UI", name + ".svg")
    old = open(full, encoding="utf-8").read() if os.path.exists(full) else None
    if old != text:
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)


def tester_icon():
    # A small console window with a title bar, a green prompt and a cursor,
    # and an amber plug hanging from its lower right corner: a line to the
    # game server.
    write("ApiTester", 64, 64, [
        rect(4, 10, 48, 40, "#000000", rx=8, opacity=0.18),
        rect(4, 6, 48, 40, CONSOLE, dark(CONSOLE), 4, rx=8),
        rect(6, 8, 44, 8, light(CONSOLE, 0.25), rx=4),
        circle(12, 12, 2, "#e63946"), circle(18, 12, 2, AMBER), circle(24, 12, 2, PROMPT),
        path("M12 24 L19 30 L12 36", "none", PROMPT, 4),
        rect(23, 34, 10, 4, WHITE, rx=1),
        path("M46 46 C46 54 52 56 56 52", "none", METAL, 4),
        rect(50, 40, 12, 12, AMBER, dark(AMBER), 3, rx=3),
        path("M53 40 V35 M59 40 V35", "none", dark(METAL), 3),
    ], "API tester: a console window with a prompt and a plug, 64 x 64.")


def console_box():
    # Where the server's answers are printed: a dark inset with a faint
    # inner line, rounded like the inner boxes (radius 14).
    write("Console", 96, 64, [
        rect(2, 2, 92, 60, CONSOLE, dark(CONSOLE), 4, rx=14),
        rect(8, 8, 80, 48, "none", light(CONSOLE, 0.2), 2, rx=9),
    ], "Console box of the developer screens, nine-slice: border 20 all round.")


if __name__ == "__main__":
    tester_icon()
    console_box()
