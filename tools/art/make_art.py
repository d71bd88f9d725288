#!/usr/bin/env python3
"""Draws every picture and skeleton of the island and the mini-game into assets/.

    python3 tools/art/make_art.py

The folders it owns are emptied first, so a part dropped here disappears
from assets/ too. The output is committed; the game needs no tool to run.
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_gameboy  # noqa: E402
import make_icons  # noqa: E402
import make_slime  # noqa: E402
import make_species  # noqa: E402
import make_things  # noqa: E402
import make_world  # noqa: E402
import svgkit  # noqa: E402

OWNED = ["TilePrefabs", "TileObjectPrefab", "AnimalPrefab", "EggPrefab", "TrashPrefab", "RobotPrefab", "Island",
         "Effect", "Gameboy"]


def main():
    for folder in OWNED:
        shutil.rmtree(os.path.join(svgkit.ASSETS, folder), ignore_errors=True)
    make_world.world()
    make_icons.make()
    skeletons = make_slime.make() + make_species.make() + make_things.make() + make_gameboy.make()
    print("%d files, %d skeletons" % (len(svgkit.WRITTEN), len(skeletons)))


if __name__ == "__main__":
    main()
