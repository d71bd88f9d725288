"""Small helpers shared by the art generators: colours, shapes, files.

Every picture is written as plain SVG the game's rasteriser understands:
solid fills, strokes, opacity, paths and simple shapes, with width, height
and a matching viewBox on the root.
"""

import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

OUTLINE = 5  # outline width at natural size, in picture pixels


def _rgb(hexcolour):
    h = hexcolour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


def dark(colour, f=0.62):
    """The outline colour of a fill: the same hue, darker."""
    return _hex(tuple(c * f for c in _rgb(colour)))


def light(colour, f=0.45):
    """The highlight colour of a fill: mixed towards white."""
    return _hex(tuple(c + (255 - c) * f for c in _rgb(colour)))


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex(tuple(x + (y - x) * t for x, y in zip(ra, rb)))


def f(v):
    """A number as short text."""
    if abs(v - round(v)) < 1e-6:
        return str(int(round(v)))
    return ("%.2f" % v).rstrip("0").rstrip(".")


def style(fill, stroke=None, sw=OUTLINE, opacity=None, join="round"):
    s = 'fill="%s"' % (fill if fill else "none")
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="%s" stroke-linecap="round"' % (stroke, f(sw), join)
    if opacity is not None:
        s += ' opacity="%s"' % f(opacity)
    return s


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=OUTLINE, opacity=None):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(cx), f(cy), f(rx), f(ry), style(fill, stroke, sw, opacity))


def circle(cx, cy, r, fill, stroke=None, sw=OUTLINE, opacity=None):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), style(fill, stroke, sw, opacity))


def rect(x, y, w, h, fill, stroke=None, sw=OUTLINE, rx=0, opacity=None):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
        f(x), f(y), f(w), f(h), f(rx), style(fill, stroke, sw, opacity))


def path(d, fill, stroke=None, sw=OUTLINE, opacity=None):
    return '<path d="%s" %s/>' % (d, style(fill, stroke, sw, opacity))


def line(x1, y1, x2, y2, stroke, sw=OUTLINE, opacity=None):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (f(x1), f(y1), f(x2), f(y2), style(None, stroke, sw, opacity))


def poly(points, fill, stroke=None, sw=OUTLINE, opacity=None):
    pts = " ".join("%s,%s" % (f(x), f(y)) for x, y in points)
    return '<polygon points="%s" %s/>' % (pts, style(fill, stroke, sw, opacity))


def group(items, transform=None, opacity=None):
    attrs = ""
    if transform:
        attrs += ' transform="%s"' % transform
    if opacity is not None:
        attrs += ' opacity="%s"' % f(opacity)
    return "<g%s>\n%s\n</g>" % (attrs, "\n".join(items))


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def blob(cx, cy, rx, ry, n, wobble, seed):
    """A closed wavy outline (bushes, moss, clouds) as a path."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + wobble * math.sin(seed * 7.1 + i * 2.3) * (0.6 + 0.4 * math.cos(seed + i))
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    d = "M %s %s " % (f((pts[0][0] + pts[-1][0]) / 2), f((pts[0][1] + pts[-1][1]) / 2))
    for i in range(n):
        p = pts[i]
        q = pts[(i + 1) % n]
        d += "Q %s %s %s %s " % (f(p[0]), f(p[1]), f((p[0] + q[0]) / 2), f((p[1] + q[1]) / 2))
    return d + "Z"


def shadow(cx, cy, rx, ry):
    """The soft shadow under things that stand: black at 20 %."""
    return ellipse(cx, cy, rx, ry, "#000000", opacity=0.2)


def svg(w, h, items, comment):
    body = "\n".join("  " + line_ for item in items for line_ in item.split("\n"))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
            "  <!-- %s -->\n%s\n</svg>\n") % (f(w), f(h), f(w), f(h), comment, body)


WRITTEN = []


def write(resource_path, text):
    """Writes assets/<resource_path> (with its extension) and remembers it."""
    full = os.path.join(ASSETS, resource_path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(text)
    WRITTEN.append(resource_path)


def write_svg(resource, w, h, items, comment):
    """Writes the picture of resource path `resource` (no extension)."""
    write(resource + ".svg", svg(w, h, items, comment))
    return resource


def write_json(resource, data):
    write(resource + ".json", json.dumps(data, indent=1) + "\n")


def mirrored(w, items):
    """The same drawing mirrored left to right inside a picture `w` wide."""
    return [group(items, transform="translate(%s 0) scale(-1 1)" % f(w))]
