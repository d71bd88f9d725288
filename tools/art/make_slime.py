"""The custom slime: one skeleton with a slot per body part and a skin per
DNA part ("Horn/Horn_Spiral"), so a hatched slime is built from its parts."""

import csv
import math
import os

from rig import Part, Rig, breathe, hop, mv, rot, sc, swing
from svgkit import ASSETS, blob, circle, dark, ellipse, light, mirrored, path, poly, rect, shadow, star, f

P = "AnimalPrefab/Slime/"

BODY_W, BODY_H = 130, 110


def body_items(colour, extra=(), opacity=None):
    d = "M 8 96 C 4 50 30 6 65 6 C 100 6 126 50 122 96 C 120 106 100 106 65 106 C 30 106 10 106 8 96 Z"
    return [path(d, colour, dark(colour), 5, opacity), *extra, ellipse(40, 34, 15, 10, light(colour, 0.55))]


def body_part(name, colour, extra=(), opacity=None, comment=""):
    return Part(P + name, BODY_W, BODY_H, body_items(colour, extra, opacity),
                "Slime body %s. Bottom centre on the body bone. %s" % (name, comment))


def eyes(lx=26, rx=54, y=18):
    return [ellipse(lx, y, 6, 8, "#2b2320"), ellipse(rx, y, 6, 8, "#2b2320"),
            circle(lx - 2, y - 3, 2.5, "#ffffff"), circle(rx - 2, y - 3, 2.5, "#ffffff")]


def face_parts():
    blush = [ellipse(12, 30, 8, 4, "#ff8fab", opacity=0.7), ellipse(68, 30, 8, 4, "#ff8fab", opacity=0.7)]
    return {
        "Face_Plain": Part(P + "Face_Plain", 80, 44, eyes() + [path("M 34 32 Q 40 36 46 32", None, "#2b2320", 3)],
                           "Plain face of a slime without a face part."),
        "Face_Smile": Part(P + "Face_Smile", 80, 44, eyes() + blush + [
            path("M 28 28 Q 40 42 52 28", None, "#2b2320", 4)], "Face part: a happy smile."),
        "Face_Sleepy": Part(P + "Face_Sleepy", 80, 44, blush + [
            path("M 18 18 Q 26 24 34 18 M 46 18 Q 54 24 62 18", None, "#2b2320", 4),
            ellipse(40, 32, 4, 5, "#7a2e2e")], "Face part: sleepy closed eyes."),
        "Face_Grin": Part(P + "Face_Grin", 80, 44, [
            circle(24, 15, 10, "#ffffff", "#2b2320", 3), circle(56, 15, 10, "#ffffff", "#2b2320", 3),
            circle(22, 16, 5, "#2b2320"), circle(54, 16, 5, "#2b2320"),
            path("M 20 28 L 60 28 Q 56 42 40 42 Q 24 42 20 28 Z", "#7a2e2e", "#2b2320", 3),
            rect(28, 28, 24, 6, "#ffffff")], "Face part: wide eyes and a toothy grin."),
    }


def foot(name, items, comment):
    return (Part(P + name + "_L", 44, 52, items, comment + " Left foot; top at the body's bottom."),
            Part(P + name + "_R", 44, 52, mirrored(44, items), comment + " Right foot."))


def hand(name, items, comment):
    return (Part(P + name + "_L", 40, 36, items, comment + " Left hand, pointing outwards."),
            Part(P + name + "_R", 40, 36, mirrored(40, items), comment + " Right hand."))


def wing(name, items, comment):
    return (Part(P + name + "_L", 76, 64, items, comment + " Left wing, behind the body."),
            Part(P + name + "_R", 76, 64, mirrored(76, items), comment + " Right wing."))


def parts():
    """Every DNA part's pictures by skin name (slot type, look)."""
    out = {}
    out[("Body", "Body_Jelly")] = body_part("Body_Jelly", "#5ed3c8", [
        circle(84, 66, 8, "#ffffff", opacity=0.5), circle(98, 48, 5, "#ffffff", opacity=0.5),
        circle(60, 82, 4, "#ffffff", opacity=0.5)], 0.92, "See-through jelly with bubbles.")
    out[("Body", "Body_Stone")] = body_part("Body_Stone", "#9aa3ad", [
        path("M 84 20 L 78 40 L 90 52 L 84 70", None, "#5f6872", 4),
        circle(36, 74, 5, "#7a838d"), circle(100, 84, 6, "#7a838d"), circle(62, 58, 3, "#7a838d")],
        comment="Grey stone with a crack.")
    out[("Body", "Body_Moss")] = body_part("Body_Moss", "#7cb342", [
        path(blob(64, 20, 40, 14, 9, 0.3, 2), "#4e7d24"), path(blob(96, 70, 14, 10, 7, 0.3, 5), "#9ccc65"),
        path(blob(34, 82, 12, 8, 7, 0.3, 8), "#9ccc65")], comment="Green moss with darker tufts.")
    out[("Body", "Body_Empty")] = body_part("Body_Empty", "#e4dcf5", comment="Blank, before any body part.")

    out[("Foot", "Foot_Stub")] = foot("Foot_Stub", [rect(12, 0, 20, 36, "#ffc9a8", "#c47e57", 4, rx=8),
                                                    ellipse(22, 40, 18, 10, "#ffc9a8", "#c47e57", 4)],
                                      "Foot part: a round stub.")
    out[("Foot", "Foot_Paw")] = foot("Foot_Paw", [rect(12, 0, 20, 34, "#b07a4f", "#6e4420", 4, rx=8),
                                                  ellipse(20, 40, 19, 11, "#b07a4f", "#6e4420", 4),
                                                  circle(10, 38, 3, "#ffd1b3"), circle(18, 35, 3, "#ffd1b3"),
                                                  circle(26, 36, 3, "#ffd1b3")], "Foot part: a furry paw.")
    out[("Foot", "Foot_Claw")] = foot("Foot_Claw", [rect(14, 0, 16, 36, "#5c6670", "#323a42", 4, rx=6),
                                                    path("M 4 48 L 10 36 L 34 36 L 40 48 L 30 42 L 22 50 L 14 42 Z",
                                                         "#e9ecef", "#323a42", 3)], "Foot part: a clawed foot.")

    out[("Head", "Head_Leaf")] = Part(P + "Head_Leaf", 80, 60, [
        path("M 40 58 L 40 30", None, "#3f8a2a", 5),
        path("M 40 32 Q 10 36 6 12 Q 30 6 40 32 Z", "#7ccf4f", "#3f8a2a", 4),
        path("M 40 30 Q 70 32 74 6 Q 48 2 40 30 Z", "#6cc04a", "#3f8a2a", 4)], "Head part: two sprout leaves.")
    out[("Head", "Head_Shell")] = Part(P + "Head_Shell", 90, 56, [
        path("M 6 52 Q 8 8 45 6 Q 82 8 84 52 Z", "#ffd6c9", "#c97a6a"),
        path("M 45 52 L 45 10 M 26 52 L 32 14 M 64 52 L 58 14 M 12 52 L 20 26 M 78 52 L 70 26", None, "#e89a8a", 3),
        rect(30, 44, 30, 10, "#ffd6c9", "#c97a6a", 3, rx=4)], "Head part: a scallop shell cap.")
    petals = [ellipse(40 + 15 * math.cos(a), 26 + 15 * math.sin(a), 11, 11, "#ffffff", "#c9b8d8", 3)
              for a in [i * 2 * math.pi / 5 - math.pi / 2 for i in range(5)]]
    out[("Head", "Head_Flower")] = Part(P + "Head_Flower", 80, 64, [path("M 40 62 L 40 40", None, "#3f8a2a", 5)] +
                                        petals + [circle(40, 26, 9, "#ffd23f", "#c99a00", 3)],
                                        "Head part: a white flower.")

    out[("Horn", "Horn_Spiral")] = Part(P + "Horn_Spiral", 36, 70, [
        poly([(18, 2), (32, 66), (4, 66)], "#fff3c4", "#c9a23f"),
        path("M 9 54 L 29 46 M 12 38 L 26 32 M 15 22 L 23 18", None, "#c9a23f", 4)], "Horn part: a spiral horn.")
    out[("Horn", "Horn_Twin")] = Part(P + "Horn_Twin", 96, 48, [
        path("M 14 46 Q 6 20 20 4 Q 24 28 34 44 Z", "#a0704a", "#5e3d1f"),
        path("M 82 46 Q 90 20 76 4 Q 72 28 62 44 Z", "#a0704a", "#5e3d1f")], "Horn part: two little horns.")
    out[("Horn", "Horn_Coral")] = Part(P + "Horn_Coral", 70, 70, [
        path("M 35 68 L 35 36 L 16 14 M 35 44 L 56 18 M 35 36 L 36 6 M 22 22 L 10 20 M 50 26 L 64 26", None,
             "#c43b5c", 13),
        path("M 35 68 L 35 36 L 16 14 M 35 44 L 56 18 M 35 36 L 36 6 M 22 22 L 10 20 M 50 26 L 64 26", None,
             "#ff7a93", 7)], "Horn part: a branching pink coral.")

    out[("Face", "Face_Smile")] = None   # faces are filled in below
    out[("Face", "Face_Sleepy")] = None
    out[("Face", "Face_Grin")] = None

    out[("Hand", "Hand_Mitten")] = hand("Hand_Mitten", [ellipse(20, 20, 16, 14, "#f25f5c", "#a4302d", 4),
                                                        ellipse(28, 10, 6, 7, "#f25f5c", "#a4302d", 3),
                                                        rect(20, 26, 16, 8, "#ffffff", "#a4302d", 3, rx=3)],
                                        "Hand part: a red mitten.")
    out[("Hand", "Hand_Pincer")] = hand("Hand_Pincer", [
        path("M 36 22 Q 20 34 8 24 L 20 18 L 6 12 Q 18 0 36 14 Z", "#e85d3f", "#9c2f18", 4)],
        "Hand part: a crab's pincer.")
    out[("Hand", "Hand_Leaf")] = hand("Hand_Leaf", [
        path("M 38 18 Q 20 34 2 18 Q 20 2 38 18 Z", "#7ccf4f", "#3f8a2a", 4),
        path("M 34 18 L 8 18", None, "#3f8a2a", 3)], "Hand part: a leaf.")

    out[("Wing", "Wing_Feather")] = wing("Wing_Feather", [
        path("M 74 58 Q 40 60 6 34 Q 18 30 12 22 Q 28 24 26 12 Q 40 20 44 4 Q 64 24 74 58 Z", "#ffffff", "#8fa3b8"),
        path("M 66 52 Q 42 40 28 24", None, "#c9d6e3", 3)], "Wing part: white feathers.")
    out[("Wing", "Wing_Bat")] = wing("Wing_Bat", [
        path("M 74 58 L 40 6 Q 34 22 22 20 Q 22 34 6 34 Q 18 44 14 58 Q 40 50 74 58 Z", "#6d4c8f", "#3d2657"),
        path("M 74 58 L 22 20 M 74 58 L 6 34", None, "#3d2657", 3)], "Wing part: a bat's wing.")
    out[("Wing", "Wing_Petal")] = wing("Wing_Petal", [
        path("M 74 58 Q 10 56 8 18 Q 50 16 74 58 Z", "#ffb3d1", "#c9578a"),
        path("M 74 58 Q 40 40 36 2 Q 70 14 74 58 Z", "#ffd1e3", "#c9578a")], "Wing part: two flower petals.")

    out[("Fin", "Fin_Ridge")] = Part(P + "Fin_Ridge", 90, 44, [
        poly([(4, 42), (16, 6), (30, 42)], "#4f9dde", "#245f92"), poly([(30, 42), (44, 2), (58, 42)], "#4f9dde",
                                                                         "#245f92"),
        poly([(58, 42), (72, 10), (86, 42)], "#4f9dde", "#245f92")], "Fin part: a row of spikes on the back.")
    out[("Fin", "Fin_Sail")] = Part(P + "Fin_Sail", 70, 76, [
        path("M 6 74 Q 4 20 40 4 Q 60 30 64 74 Z", "#9b6bd6", "#5a348f"),
        path("M 20 74 L 24 20 M 36 74 L 40 10 M 50 74 L 54 30", None, "#5a348f", 3)], "Fin part: a tall sail.")
    out[("Fin", "Fin_Frill")] = Part(P + "Fin_Frill", 80, 54, [
        path("M 4 52 Q 0 20 16 14 Q 20 2 36 8 Q 44 -2 56 8 Q 74 6 76 24 Q 82 40 76 52 Z", "#ff9f43", "#b8650a"),
        path("M 40 52 L 20 18 M 40 52 L 42 10 M 40 52 L 66 18", None, "#b8650a", 3)], "Fin part: a frilly fan.")

    out[("Tail", "Tail_Curl")] = Part(P + "Tail_Curl", 56, 56, [
        path("M 4 30 Q 30 34 40 20 Q 48 4 32 6 Q 20 10 28 22 Q 34 26 38 18", None, "#c9578a", 11),
        path("M 4 30 Q 30 34 40 20 Q 48 4 32 6 Q 20 10 28 22 Q 34 26 38 18", None, "#ff9ecb", 6)],
        "Tail part: a curly tail.")
    out[("Tail", "Tail_Fluff")] = Part(P + "Tail_Fluff", 52, 52, [
        path(blob(28, 26, 20, 19, 9, 0.16, 4), "#ffffff", "#b9c3cc"), ellipse(22, 18, 6, 4, "#ffffff")],
        "Tail part: a fluffy puff.")
    out[("Tail", "Tail_Fish")] = Part(P + "Tail_Fish", 64, 56, [
        path("M 2 28 Q 24 20 34 26 L 60 4 Q 52 28 60 52 L 34 30 Q 24 36 2 28 Z", "#4fc3f7", "#1b7fb0"),
        path("M 38 28 L 56 14 M 38 28 L 56 42", None, "#1b7fb0", 3)], "Tail part: a fish tail.")

    faces = face_parts()
    for k in ("Face_Smile", "Face_Sleepy", "Face_Grin"):
        out[("Face", k)] = faces[k]
    return out, faces["Face_Plain"]


SLOT_ATTACH = {
    # slot type -> [(slot, attachment name, picture index for pairs, x, y)]
    "Body": [("body", "body", None, 0, 55)],
    "Foot": [("footL", "foot", 0, 0, -26), ("footR", "foot", 1, 0, -26)],
    "Head": [("head", "head", None, 0, 22)],
    "Horn": [("horn", "horn", None, 0, None)],
    "Face": [("face", "face", None, 0, 0)],
    "Hand": [("handL", "hand", 0, -12, 0), ("handR", "hand", 1, 12, 0)],
    "Wing": [("wingL", "wing", 0, -28, 14), ("wingR", "wing", 1, 28, 14)],
    "Fin": [("fin", "fin", None, 8, 16)],
    "Tail": [("tail", "tail", None, 22, 4)],
}


def dna_names():
    with open(os.path.join(ASSETS, "tables", "constantdna.csv"), newline="", encoding="utf-8") as fh:
        rows = list(csv.reader(fh))[1:]
    return [(r[2], r[1]) for r in rows if r]


def build_slime(resource, name, default_body):
    r = Rig(resource, name)
    r.bone("root").bone("shadow", "root")
    r.bone("body", "root", y=50)
    r.bone("wingL", "body", -44, 76).bone("wingR", "body", 44, 76)
    r.bone("tail", "body", 60, 22).bone("fin", "body", 30, 96)
    r.bone("footL", "body", -30, 0).bone("footR", "body", 30, 0)
    r.bone("face", "body", -12, 56).bone("head", "body", 0, 100).bone("horn", "head", -4, 14)
    r.bone("handL", "body", -62, 38).bone("handR", "body", 62, 38)
    for s, a in (("shadow", "shadow"), ("wingL", "wing"), ("wingR", "wing"), ("tail", "tail"), ("fin", "fin"),
                 ("footL", "foot"), ("footR", "foot"), ("body", "body"), ("face", "face"), ("head", "head"),
                 ("horn", "horn"), ("handL", "hand"), ("handR", "hand")):
        r.slot(s, s, a)

    drawn, plain_face = PARTS
    # The look without parts: the species' body and a plain face. Its shadow
    # sits under the body, which is where the ground is once a slime without
    # feet is lowered by its feet's height; foot parts bring a shadow at the
    # ground below the feet.
    r.attach("default", "shadow", "shadow", SHADOW.resource, SHADOW.size, 0, 50)
    r.attach("default", "body", "body", default_body.resource, default_body.size, 0, 55)
    r.attach("default", "face", "face", plain_face.resource, plain_face.size)
    for slot_type, look in dna_names() + [("Body", "Body_Empty")]:
        skin = slot_type + "/" + look
        pic = drawn[(slot_type, look)]
        for slot, att, idx, x, y in SLOT_ATTACH[slot_type]:
            p = pic[idx] if idx is not None else pic
            if y is None:   # horns stand on their base
                y = p.size[1] / 2 - 8
            r.attach(skin, slot, att, p.resource, p.size, x, y)
        if slot_type == "Foot":
            r.attach(skin, "shadow", "shadow", SHADOW.resource, SHADOW.size, 0, 0)

    r.animation("idle", 1.2, bones={
        "body": {"scale": breathe(1.2, 0.05, -0.05)},
        "head": {"translate": mv((0, 0, 0), (0.6, 0, -3), (1.2, 0, 0))},
        "wingL": {"rotate": swing(1.2, 8)}, "wingR": {"rotate": swing(1.2, -8)},
        "tail": {"rotate": swing(1.2, 10)}, "fin": {"rotate": swing(1.2, 4, 0.25)},
        "handL": {"rotate": swing(1.2, 6)}, "handR": {"rotate": swing(1.2, -6)},
    })
    r.animation("move", 0.6, bones={
        "body": {"translate": hop(0.6, 20),
                 "scale": sc((0, 1.08, 0.92), (0.15, 0.95, 1.07), (0.3, 1, 1), (0.45, 0.95, 1.07), (0.6, 1.08, 0.92))},
        "shadow": {"scale": sc((0, 1, 1), (0.3, 0.8, 0.8), (0.6, 1, 1))},
        "footL": {"rotate": swing(0.6, 18)}, "footR": {"rotate": swing(0.6, -18)},
        "wingL": {"rotate": swing(0.3 * 2, 22)}, "wingR": {"rotate": swing(0.6, -22)},
        "handL": {"rotate": swing(0.6, 20)}, "handR": {"rotate": swing(0.6, 20)},
        "tail": {"rotate": swing(0.6, 14)},
    })
    r.animation("touch", 0.7, bones={
        "body": {"translate": mv((0, 0, 0), (0.08, 0, 0), (0.3, 0, 36), (0.5, 0, 0), (0.7, 0, 0)),
                 "scale": sc((0, 1, 1), (0.08, 1.16, 0.84), (0.3, 0.9, 1.14), (0.5, 1.14, 0.86), (0.6, 0.97, 1.03),
                             (0.7, 1, 1))},
        "shadow": {"scale": sc((0, 1, 1), (0.3, 0.7, 0.7), (0.5, 1, 1))},
        "horn": {"rotate": rot((0, 0), (0.3, 10), (0.45, -10), (0.6, 4), (0.7, 0))},
        "head": {"rotate": rot((0, 0), (0.3, -8), (0.45, 8), (0.7, 0))},
        "wingL": {"rotate": rot((0, 0), (0.3, 30), (0.5, -10), (0.7, 0))},
        "wingR": {"rotate": rot((0, 0), (0.3, -30), (0.5, 10), (0.7, 0))},
        "handL": {"rotate": rot((0, 0), (0.3, -40), (0.7, 0))}, "handR": {"rotate": rot((0, 0), (0.3, 40), (0.7, 0))},
    })
    r.write()
    return r


PARTS = None
SHADOW = None


def make():
    global PARTS, SHADOW
    PARTS = parts()
    SHADOW = Part(P + "Shadow", 120, 30, [shadow(60, 15, 58, 13)], "Shadow under a slime, black at 20 %.")
    bodies = {
        "Animal2001001": ("slime", body_part("Body_Blue", "#8fd6ff", comment="Look of the plain slime.")),
        "Animal2001003": ("moss-slime", body_part("Body_MossSpecies", "#9ccc65", [
            path(blob(64, 18, 44, 14, 9, 0.3, 11), "#5f8f2f"), path("M 64 8 Q 60 -2 70 -4", None, "#3f8a2a", 4)],
            comment="Look of the moss slime.")),
        "Animal2001004": ("coral-slime", body_part("Body_Coral", "#ff8fa3", [
            circle(90, 60, 7, "#ffc2cd"), circle(36, 80, 5, "#ffc2cd"), circle(70, 86, 4, "#ffc2cd")],
            comment="Look of the coral slime.")),
    }
    out = []
    for animal, (name, body) in bodies.items():
        out.append(build_slime("AnimalPrefab/" + animal, name, body))
    out.append(build_slime("AnimalPrefab/Default", "default-slime", bodies["Animal2001001"][1]))
    return out
