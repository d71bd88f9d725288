"""Builds skeleton files (docs/skeleton-format.md) from pictures we draw."""

from svgkit import write_json, write_svg


class Rig:
    def __init__(self, resource, name):
        self.resource = resource      # resource path of the skeleton file, no extension
        self.name = name
        self.bones = []
        self.slots = []
        self.skins = {"default": {}}
        self.animations = {}

    def bone(self, name, parent=None, x=0, y=0, rotation=0):
        b = {"name": name}
        if parent:
            b["parent"] = parent
        if x:
            b["x"] = x
        if y:
            b["y"] = y
        if rotation:
            b["rotation"] = rotation
        self.bones.append(b)
        return self

    def slot(self, name, bone=None, attachment=None):
        s = {"name": name, "bone": bone or name}
        if attachment:
            s["attachment"] = attachment
        self.slots.append(s)
        return self

    def attach(self, skin, slot, attachment, picture, size, x=0, y=0, rotation=0):
        """Puts `picture` (a resource path; `size` its natural width, height)
        on `slot` under `attachment` in `skin`, centred at (x, y) of the bone."""
        a = {"picture": picture, "width": size[0], "height": size[1]}
        if x:
            a["x"] = x
        if y:
            a["y"] = y
        if rotation:
            a["rotation"] = rotation
        self.skins.setdefault(skin, {}).setdefault(slot, {})[attachment] = a
        return self

    def animation(self, name, duration, bones=None, slots=None):
        anim = {"duration": duration}
        if bones:
            anim["bones"] = bones
        if slots:
            anim["slots"] = slots
        self.animations[name] = anim
        return self

    def data(self):
        return {"skeleton": {"name": self.name, "pixelsPerUnit": 100}, "bones": self.bones, "slots": self.slots,
                "skins": self.skins, "animations": self.animations}

    def write(self):
        write_json(self.resource, self.data())


class Part:
    """A picture drawn for a skeleton: its resource path and natural size."""

    def __init__(self, resource, w, h, items, comment):
        self.resource = write_svg(resource, w, h, items, comment)
        self.size = (w, h)


# Timeline helpers: lists of (time, values...) tuples to key lists.
def rot(*keys):
    return [{"time": t, "angle": a} for t, a in keys]


def mv(*keys):
    return [{"time": t, "x": x, "y": y} for t, x, y in keys]


def sc(*keys):
    return [{"time": t, "x": x, "y": y} for t, x, y in keys]


def swing(duration, amplitude, phase=0.0, base=0.0):
    """A rotation that swings +amplitude, -amplitude and back over `duration`,
    starting `phase` of the way into its cycle; first and last keys match so
    the loop is seamless."""
    import math
    keys = []
    steps = 8
    for i in range(steps + 1):
        t = duration * i / steps
        keys.append((round(t, 4), round(base + amplitude * math.sin(2 * math.pi * (i / steps + phase)), 2)))
    return rot(*keys)


def bob(duration, dx, dy, phase=0.0):
    import math
    keys = []
    steps = 8
    for i in range(steps + 1):
        t = duration * i / steps
        s = math.sin(2 * math.pi * (i / steps + phase))
        keys.append((round(t, 4), round(dx * s, 2), round(dy * s, 2)))
    return mv(*keys)


def hop(duration, height):
    """Up and down once per cycle, never below the start (a hop, not a sway)."""
    import math
    keys = []
    steps = 8
    for i in range(steps + 1):
        t = duration * i / steps
        keys.append((round(t, 4), 0, round(height * abs(math.sin(math.pi * i / steps)), 2)))
    return mv(*keys)


def breathe(duration, sx, sy):
    import math
    keys = []
    steps = 4
    for i in range(steps + 1):
        t = duration * i / steps
        s = (1 - math.cos(2 * math.pi * i / steps)) / 2
        keys.append((round(t, 4), round(1 + sx * s, 3), round(1 + sy * s, 3)))
    return sc(*keys)
