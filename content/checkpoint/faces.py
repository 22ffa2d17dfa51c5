#!/usr/bin/env python3
"""Writes the neighbours of the door checkpoint game: their faces (content/checkpoint/art/Faces/) and
the neighbour table (resources/Checkpoint/Data/Neighbors.json). Run by hand after changing the
catalogue below; commit the output.

Every face is put together from parts (face shape, skin, hair, eyes, brows, nose, mouth, ears,
clothes, accessories). A doppelganger is its neighbour's part list with one or two parts changed —
the tells a careful guard can find against the registered photo — so the table and the pictures
cannot drift apart.

    python3 content/checkpoint/faces.py            # write faces and table
    python3 content/checkpoint/faces.py --sheet F  # also render a contact sheet PNG with the game's
                                                    # own SVG renderer (SDL2_image)
"""

import argparse
import copy
import json
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
ART_OUT = HERE / "art" / "Faces"
TABLE_OUT = REPO / "resources" / "Checkpoint" / "Data" / "Neighbors.json"

W, H = 400, 500          # every face is drawn in this box
CX = W / 2
STROKE = 6               # one line weight for every outline
INK = "#2B2530"          # outline colour

# --- palettes ----------------------------------------------------------------------------------

SKIN = {
    "pale": "#F6DCC6", "light": "#F0CBA8", "warm": "#E6B48A", "tan": "#D49D6E", "deep": "#B98058",
}
HAIR = {
    "black": "#26201F", "dark": "#3B2A22", "brown": "#5E3F2B", "grey": "#8C8785", "white": "#CFCBC6",
}
IRIS = {
    "brown": "#4A2F22", "dark": "#2A1C17", "blue": "#2F86D6", "green": "#3FA34D", "amber": "#D9A21B",
    "red": "#C7322F", "grey": "#9AA3AD",
}
CLOTH = {
    "slate": "#5B6B82", "navy": "#2F3D5C", "olive": "#6B7048", "teal": "#2E7672", "wine": "#8A3445",
    "ochre": "#B7893A", "grey": "#7B7F86", "blue": "#3F6FA8", "brown": "#7A5338", "plum": "#6A4470",
    "green": "#4D7A4F", "cream": "#EFE6D2", "white": "#F7F4EC", "red": "#B8463E", "rose": "#C9707C",
    "sky": "#8FB4D6", "black": "#2E2B2E",
}


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


def shade(c, t=0.22):
    return mix(c, "#2B1E24", t)


def light(c, t=0.3):
    return mix(c, "#FFFFFF", t)


# --- SVG helpers -------------------------------------------------------------------------------

def n(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def style(fill="none", stroke=INK, sw=STROKE, opacity=None, cap="round", fill_opacity=None):
    s = f' fill="{fill}"'
    if fill_opacity is not None:
        s += f' fill-opacity="{n(fill_opacity)}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{n(sw)}" stroke-linecap="{cap}" stroke-linejoin="round"'
    if opacity is not None:
        s += f' opacity="{n(opacity)}"'
    return s


def path(d, **k):
    return f'<path d="{d}"{style(**k)}/>'


def circle(cx, cy, r, **k):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{style(**k)}/>'


def ellipse(cx, cy, rx, ry, **k):
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}"{style(**k)}/>'


def rect(x, y, w, h, rx=0, **k):
    return f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" rx="{n(rx)}"{style(**k)}/>'


def P(*pts):
    """Path data from a list: numbers become coordinates, strings are commands."""
    out = []
    for p in pts:
        out.append(p if isinstance(p, str) else f"{n(p[0])},{n(p[1])}")
    return " ".join(out)


def mirror(group):
    return f'<g transform="translate({W},0) scale(-1,1)">{group}</g>'


# --- geometry of a head ------------------------------------------------------------------------

class Head:
    """Key lines of one face. Shapes: width at the temples, jaw width, chin half-width, height."""

    SHAPES = {
        # width, jaw, chin, top, bottom
        "oval": (206, 150, 30, 92, 338),
        "round": (222, 186, 52, 100, 330),
        "square": (214, 196, 64, 94, 334),
        "long": (192, 142, 32, 80, 346),
        "heart": (216, 128, 14, 96, 336),
        "pear": (196, 200, 60, 98, 334),
    }

    def __init__(self, shape):
        self.w, self.jaw, self.chin, self.top, self.bottom = self.SHAPES[shape]
        self.h = self.bottom - self.top
        self.left, self.right = CX - self.w / 2, CX + self.w / 2
        self.eye_y = self.top + 0.52 * self.h
        self.brow_y = self.eye_y - 34
        self.nose_y = self.top + 0.68 * self.h
        self.mouth_y = self.top + 0.82 * self.h
        self.ear_y = self.eye_y + 14
        self.temple_y = self.top + 0.40 * self.h
        self.jaw_y = self.top + 0.80 * self.h

    def outline(self):
        t, b, h = self.top, self.bottom, self.h
        hw, hj = self.w / 2, self.jaw / 2
        return P("M", (CX, t),
                 "C", (CX + hw * 0.60, t), (CX + hw, t + 0.14 * h), (CX + hw, self.temple_y),
                 "C", (CX + hw, t + 0.60 * h), (CX + hj + (hw - hj) * 0.25, t + 0.70 * h), (CX + hj, self.jaw_y),
                 "C", (CX + hj * 0.75, t + 0.93 * h), (CX + self.chin, b), (CX, b),
                 "C", (CX - self.chin, b), (CX - hj * 0.75, t + 0.93 * h), (CX - hj, self.jaw_y),
                 "C", (CX - hj - (hw - hj) * 0.25, t + 0.70 * h), (CX - hw, t + 0.60 * h), (CX - hw, self.temple_y),
                 "C", (CX - hw, t + 0.14 * h), (CX - hw * 0.60, t), (CX, t), "Z")

    def half_width_at(self, y):
        """Approximate half width of the face at height y (for placing cheeks and hair)."""
        if y <= self.temple_y:
            k = (self.temple_y - y) / (self.temple_y - self.top)
            return self.w / 2 * math.sqrt(max(0.0, 1 - k * k))
        if y <= self.jaw_y:
            k = (y - self.temple_y) / (self.jaw_y - self.temple_y)
            return self.w / 2 + (self.jaw / 2 - self.w / 2) * k
        k = (y - self.jaw_y) / (self.bottom - self.jaw_y)
        return self.jaw / 2 + (self.chin - self.jaw / 2) * k


# --- parts -------------------------------------------------------------------------------------

def draw_body(f, hd):
    """Shoulders and clothes, the neck above them."""
    cloth = CLOTH[f["cloth"]]
    out = []
    # neck
    neck_w = 76 if f.get("build") != "slim" else 64
    out.append(path(P("M", (CX - neck_w / 2, hd.bottom - 50), "L", (CX - neck_w / 2, 410),
                      "L", (CX + neck_w / 2, 410), "L", (CX + neck_w / 2, hd.bottom - 50), "Z"),
                    fill=SKIN[f["skin"]]))
    out.append(path(P("M", (CX - neck_w / 2 + 3, hd.bottom - 8), "Q", (CX, hd.bottom + 22),
                      (CX + neck_w / 2 - 3, hd.bottom - 8), "L", (CX + neck_w / 2 - 3, hd.bottom + 14),
                      "Q", (CX, hd.bottom + 36), (CX - neck_w / 2 + 3, hd.bottom + 14), "Z"),
                    fill=shade(SKIN[f["skin"]], 0.16), stroke=None))
    sh = 392  # shoulder line
    body = P("M", (8, H + 10), "C", (10, 440), (48, sh + 4), (118, sh - 6),
             "L", (CX - 40, sh - 14), "L", (CX + 40, sh - 14), "L", (W - 118, sh - 6),
             "C", (W - 48, sh + 4), (W - 10, 440), (W - 8, H + 10), "Z")
    out.append(path(body, fill=cloth))
    out.append(COLLARS[f["collar"]](f, cloth, sh))
    return "".join(out)


def collar_stand(f, cloth, sh):
    """Tunic suit: a closed stand collar, buttons down the front, two chest pockets."""
    c = f.get("collar_colour") and CLOTH[f["collar_colour"]] or shade(cloth, 0.08)
    out = [path(P("M", (CX - 46, sh - 22), "Q", (CX, sh - 6), (CX + 46, sh - 22), "L", (CX + 44, sh + 8),
                  "Q", (CX, sh + 22), (CX - 44, sh + 8), "Z"), fill=c),
           path(P("M", (CX, sh + 16), "L", (CX, H + 6)), sw=4)]
    for y in (sh + 38, sh + 78):
        out.append(circle(CX + 10, y, 6, fill=light(cloth, 0.35), sw=3))
    for side in (-1, 1):
        x = CX + side * 90
        out.append(path(P("M", (x - 34, sh + 52), "L", (x + 34, sh + 52), "L", (x + 30, sh + 70),
                          "L", (x - 30, sh + 70), "Z"), fill=shade(cloth, 0.1), sw=4))
    return "".join(out)


def collar_shirt(f, cloth, sh):
    """Jacket or cardigan open at the neck over a shirt with pointed collar wings."""
    shirt = CLOTH[f.get("collar_colour", "white")]
    out = [path(P("M", (CX - 42, sh - 16), "L", (CX, sh + 60), "L", (CX + 42, sh - 16), "Z"), fill=shirt, sw=4)]
    if f.get("tie"):
        tie = CLOTH[f["tie"]]
        out.append(path(P("M", (CX - 9, sh + 12), "L", (CX + 9, sh + 12), "L", (CX + 14, sh + 70),
                          "L", (CX, sh + 84), "L", (CX - 14, sh + 70), "Z"), fill=tie, sw=4))
        out.append(path(P("M", (CX - 11, sh - 2), "L", (CX + 11, sh - 2), "L", (CX + 8, sh + 14),
                          "L", (CX - 8, sh + 14), "Z"), fill=tie, sw=4))
    for side in (-1, 1):
        out.append(path(P("M", (CX + side * 42, sh - 22), "L", (CX + side * 4, sh + 6),
                          "L", (CX + side * 40, sh + 30), "L", (CX + side * 58, sh - 8), "Z"), fill=shirt, sw=5))
    # jacket lapels meeting low
    for side in (-1, 1):
        out.append(path(P("M", (CX + side * 60, sh - 10), "L", (CX + side * 6, sh + 96),
                          "L", (CX + side * 6, H + 6)), sw=5))
    return "".join(out)


def collar_round(f, cloth, sh):
    """Blouse or dress with a round white collar."""
    c = CLOTH[f.get("collar_colour", "white")]
    out = []
    for side in (-1, 1):
        out.append(path(P("M", (CX, sh - 2), "C", (CX + side * 10, sh + 40), (CX + side * 62, sh + 40),
                          (CX + side * 66, sh + 4), "C", (CX + side * 62, sh - 12), (CX + side * 46, sh - 18),
                          (CX + side * 36, sh - 18), "Q", (CX + side * 20, sh - 4), (CX, sh - 2), "Z"),
                        fill=c, sw=5))
    out.append(circle(CX, sh + 30, 5, fill=light(cloth, 0.3), sw=3))
    out.append(circle(CX, sh + 62, 5, fill=light(cloth, 0.3), sw=3))
    return "".join(out)


def collar_mandarin(f, cloth, sh):
    """High mandarin collar of a fitted dress with a curved opening across the chest and knot buttons."""
    c = f.get("collar_colour") and CLOTH[f["collar_colour"]] or cloth
    trim = light(cloth, 0.45)
    out = [path(P("M", (CX - 40, sh - 34), "Q", (CX, sh - 22), (CX + 40, sh - 34), "L", (CX + 42, sh + 2),
                  "Q", (CX, sh + 14), (CX - 42, sh + 2), "Z"), fill=c),
           path(P("M", (CX - 2, sh + 12), "C", (CX + 30, sh + 22), (CX + 70, sh + 34), (CX + 92, sh + 70)),
                stroke=trim, sw=7),
           path(P("M", (CX - 2, sh + 12), "C", (CX + 30, sh + 22), (CX + 70, sh + 34), (CX + 92, sh + 70)), sw=3)]
    for x, y in ((CX + 8, sh - 8), (CX + 46, sh + 30), (CX + 80, sh + 54)):
        out.append(path(P("M", (x - 10, y), "L", (x + 10, y)), stroke=trim, sw=6))
        out.append(circle(x + 12, y, 4, fill=trim, sw=2.5))
    return "".join(out)


def collar_lapel(f, cloth, sh):
    """Work jacket with wide open lapels over a vest."""
    under = CLOTH[f.get("collar_colour", "cream")]
    out = [path(P("M", (CX - 40, sh - 16), "L", (CX, sh + 80), "L", (CX + 40, sh - 16), "Z"), fill=under, sw=4)]
    for side in (-1, 1):
        out.append(path(P("M", (CX + side * 40, sh - 18), "L", (CX + side * 4, sh + 82), "L", (CX + side * 40, sh + 52),
                          "L", (CX + side * 78, sh + 28), "L", (CX + side * 62, sh - 4), "Z"),
                        fill=shade(cloth, 0.1), sw=5))
    out.append(circle(CX + 6, sh + 106, 6, fill=light(cloth, 0.35), sw=3))
    out.append(rect(CX + 60, sh + 60, 56, 40, 4, fill=shade(cloth, 0.06), sw=4))
    return "".join(out)


def collar_turtle(f, cloth, sh):
    """Knitted sweater with a rolled neck."""
    c = f.get("collar_colour") and CLOTH[f["collar_colour"]] or light(cloth, 0.08)
    out = [path(P("M", (CX - 46, sh - 40), "Q", (CX, sh - 28), (CX + 46, sh - 40), "L", (CX + 50, sh + 4),
                  "Q", (CX, sh + 18), (CX - 50, sh + 4), "Z"), fill=c)]
    for i in range(-3, 4):
        x = CX + i * 13
        out.append(path(P("M", (x, sh - 30), "L", (x, sh + 8)), stroke=shade(c, 0.25), sw=3))
    for i in range(-5, 6):
        x = CX + i * 30
        out.append(path(P("M", (x, sh + 40 + abs(i) * 4), "L", (x, H)), stroke=shade(cloth, 0.18), sw=3))
    return "".join(out)


COLLARS = {"stand": collar_stand, "shirt": collar_shirt, "round": collar_round, "mandarin": collar_mandarin,
           "lapel": collar_lapel, "turtle": collar_turtle}


def draw_ears(f, hd):
    skin = SKIN[f["skin"]]
    out = []
    for side in (-1, 1):
        if side in f.get("no_ear", ()):
            continue
        x = CX + side * (hd.half_width_at(hd.ear_y) - 4)
        shape = P("M", (x, hd.ear_y - 30), "C", (x + side * 30, hd.ear_y - 40), (x + side * 34, hd.ear_y + 14),
                  (x + side * 6, hd.ear_y + 30))
        if f.get("pointed_ears"):
            shape = P("M", (x, hd.ear_y - 26), "L", (x + side * 40, hd.ear_y - 62), "C", (x + side * 30, hd.ear_y - 10),
                      (x + side * 28, hd.ear_y + 16), (x + side * 6, hd.ear_y + 30))
        out.append(path(shape + " Z", fill=skin))
        out.append(path(P("M", (x + side * 4, hd.ear_y - 18), "C", (x + side * 20, hd.ear_y - 22),
                          (x + side * 20, hd.ear_y + 6), (x + side * 6, hd.ear_y + 12)), sw=4))
        if f.get("earrings") and side not in f.get("no_earring", ()):
            c = CLOTH[f["earrings"]] if f["earrings"] in CLOTH else f["earrings"]
            # large enough to be missed at the size the papers show a face
            out.append(circle(x + side * 10, hd.ear_y + 40, 14, fill=c, sw=3))
    return "".join(out)


def draw_face(f, hd):
    skin = SKIN[f["skin"]]
    out = [path(hd.outline(), fill=skin)]
    # cheeks
    if f.get("blush", True):
        for side in (-1, 1):
            out.append(ellipse(CX + side * 58, hd.nose_y + 12, 20, 11, fill=mix(skin, "#E07070", 0.35), stroke=None,
                               opacity=0.6))
    if f.get("wrinkles"):
        for side in (-1, 1):
            x = CX + side * 66
            out.append(path(P("M", (x, hd.eye_y - 6), "l", (side * 12, -4), "M", (x + side * 2, hd.eye_y + 4),
                              "l", (side * 12, 2)), sw=3, stroke=shade(skin, 0.4)))
            out.append(path(P("M", (CX + side * 34, hd.nose_y + 10), "Q", (CX + side * 46, hd.mouth_y - 4),
                              (CX + side * 40, hd.mouth_y + 12)), sw=3, stroke=shade(skin, 0.4)))
    if f.get("freckles"):
        for side in (-1, 1):
            for dx, dy in ((-14, -4), (0, 5), (14, -2), (4, -14), (-8, 12), (12, 12)):
                out.append(circle(CX + side * (54 + dx), hd.nose_y - 4 + dy, 4.5, fill=shade(skin, 0.5), stroke=None))
    if f.get("stubble"):
        # a sprinkle of short bristle dots along the jaw and chin
        dot = shade(skin, 0.45)
        for k in range(-6, 7):
            x = CX + k * 12
            for row in range(2):
                y = hd.mouth_y + 22 + row * 12 - abs(k) * 1.5 + (k % 2) * 3
                if abs(x - CX) < hd.half_width_at(y) - 14 and y < hd.bottom - 8:
                    out.append(circle(x + row * 6, y, 2.2, fill=dot, stroke=None))
    return "".join(out)


def draw_eyes(f, hd):
    out = []
    iris = IRIS[f.get("iris", "brown")]
    size = f.get("eye_size", 1.0)
    pupil = f.get("pupil", 1.0)
    gap = f.get("eye_gap", 44)
    for side in (-1, 1):
        x, y = CX + side * gap, hd.eye_y
        kind = f.get("eyes", "open")
        if kind == "narrow":
            out.append(path(P("M", (x - 20, y), "Q", (x, y - 12 * size), (x + 20, y), "Q", (x, y + 8 * size),
                              (x - 20, y), "Z"), fill="#FFFFFF", sw=5))
            out.append(circle(x, y - 1, 8 * size, fill=iris, stroke=None))
            out.append(circle(x, y - 1, 4 * size * pupil, fill="#17100E", stroke=None))
            out.append(path(P("M", (x - 22, y), "Q", (x, y - 14 * size), (x + 22, y)), sw=6))
            continue
        rx, ry = 21 * size, 16 * size
        out.append(ellipse(x, y, rx, ry, fill="#FFFFFF", sw=5))
        out.append(circle(x + side * 1, y + 1, 11 * size, fill=iris, stroke=None))
        out.append(circle(x + side * 1, y + 1, 5.5 * size * pupil, fill="#17100E", stroke=None))
        out.append(circle(x + side * 1 - 4, y - 4, 3 * size, fill="#FFFFFF", stroke=None))
        # upper lid line gives the eye its weight at small sizes
        out.append(path(P("M", (x - rx - 2, y - 2), "Q", (x, y - ry - 8), (x + rx + 2, y - 2)), sw=6))
        if f.get("lashes"):
            out.append(path(P("M", (x + side * rx, y - 6), "l", (side * 9, -7)), sw=4))
    return "".join(out)


def draw_brows(f, hd):
    if f.get("brows") == "none":
        return ""
    colour = HAIR[f.get("brow_colour", f["hair_colour"])]
    if colour == HAIR["white"]:
        colour = HAIR["grey"]
    kind = f.get("brows", "soft")
    gap = f.get("eye_gap", 44)
    out = []
    for side in (-1, 1):
        x, y = CX + side * gap, hd.brow_y
        if kind == "thick":
            d = P("M", (x - side * 24, y + 4), "Q", (x, y - 8), (x + side * 26, y), "L", (x + side * 24, y + 8),
                  "Q", (x, y + 2), (x - side * 24, y + 13), "Z")
            out.append(path(d, fill=colour, stroke=colour, sw=3))
        elif kind == "arched":
            out.append(path(P("M", (x - side * 22, y + 6), "Q", (x, y - 12), (x + side * 24, y + 4)), stroke=colour, sw=7))
        elif kind == "angry":
            out.append(path(P("M", (x - side * 22, y + 8), "L", (x + side * 22, y - 4)), stroke=colour, sw=8))
        elif kind == "worried":
            out.append(path(P("M", (x - side * 22, y - 4), "Q", (x, y - 4), (x + side * 22, y + 8)), stroke=colour, sw=7))
        else:
            out.append(path(P("M", (x - side * 22, y + 4), "Q", (x, y - 6), (x + side * 22, y + 2)), stroke=colour, sw=7))
    return "".join(out)


def draw_nose(f, hd):
    skin = SKIN[f["skin"]]
    kind = f.get("nose", "button")
    y = hd.nose_y
    if kind == "none":
        return ""
    if kind == "long":
        return path(P("M", (CX - 4, y - 34), "Q", (CX - 14, y), (CX - 12, y + 6), "Q", (CX, y + 14), (CX + 12, y + 4)),
                    sw=5)
    if kind == "broad":
        return (ellipse(CX, y + 2, 20, 13, fill=shade(skin, 0.1), stroke=None) +
                path(P("M", (CX - 16, y + 6), "Q", (CX, y + 16), (CX + 16, y + 6)), sw=5))
    # button
    return path(P("M", (CX - 10, y + 2), "Q", (CX, y + 12), (CX + 10, y + 2)), sw=5)


def draw_mouth(f, hd):
    kind = f.get("mouth", "smile")
    y = hd.mouth_y
    lip = f.get("lip", "#B5524E")
    if kind == "flat":
        return path(P("M", (CX - 20, y), "Q", (CX, y + 3), (CX + 20, y)), sw=6)
    if kind == "o":
        return ellipse(CX, y + 4, 11, 15, fill="#14141A", sw=5)
    if kind == "slit":
        half = hd.half_width_at(y) - 14
        return path(P("M", (CX - half, y - 14), "Q", (CX - half + 10, y + 2), (CX, y + 2), "Q", (CX + half - 10, y + 2),
                      (CX + half, y - 14)), sw=5)
    if kind == "small":
        return path(P("M", (CX - 14, y - 2), "Q", (CX, y + 8), (CX + 14, y - 2)), sw=6)
    if kind == "open":
        return path(P("M", (CX - 26, y - 4), "Q", (CX, y - 2), (CX + 26, y - 4), "Q", (CX, y + 28), (CX - 26, y - 4), "Z"),
                    fill="#7A2E33", sw=5) + path(P("M", (CX - 20, y - 2), "Q", (CX, y + 1), (CX + 20, y - 2),
                                                   "L", (CX + 16, y + 6), "Q", (CX, y + 8), (CX - 16, y + 6), "Z"),
                                                 fill="#FFFFFF", stroke=None)
    if kind == "lips":
        return (path(P("M", (CX - 22, y), "Q", (CX - 10, y - 9), (CX, y - 4), "Q", (CX + 10, y - 9), (CX + 22, y),
                       "Q", (CX, y + 14), (CX - 22, y), "Z"), fill=lip, sw=5) +
                path(P("M", (CX - 20, y), "Q", (CX, y + 3), (CX + 20, y)), sw=3))
    if kind == "wide":
        # the grin that reaches too far: rows of small teeth, corners lifted toward the ears
        half = hd.half_width_at(y) - 16
        d = P("M", (CX - half, y - 16), "Q", (CX, y + 6), (CX + half, y - 16), "Q", (CX, y + 44), (CX - half, y - 16), "Z")
        out = [path(d, fill="#FFFFFF", sw=5)]
        for i in range(-5, 6):
            x = CX + i * half / 6
            yy = y - 16 + 22 * (1 - (i / 6) ** 2)
            out.append(path(P("M", (x, yy - 12 + 6 * (i / 6) ** 2), "L", (x, yy + 8)), sw=3))
        out.append(path(P("M", (CX - half + 6, y - 12), "Q", (CX, y + 22), (CX + half - 6, y - 12)), sw=3))
        return "".join(out)
    # smile
    return path(P("M", (CX - 26, y - 6), "Q", (CX, y + 16), (CX + 26, y - 6)), sw=6)


def draw_marks(f, hd):
    """Moles, moustache, glasses: what sits on top of the face."""
    out = []
    for mole in f.get("moles", ()):
        mx, my = {"cheek": (CX + 58, hd.nose_y + 6), "eye": (CX + 30, hd.eye_y + 28), "lip": (CX + 30, hd.mouth_y - 12),
                  "chin": (CX + 18, hd.bottom - 26), "brow": (CX + 70, hd.brow_y - 8)}[mole[0]]
        if mole[1] == "left":
            mx = 2 * CX - mx
        out.append(circle(mx, my, 9, fill="#3A2623", stroke=None))
    if f.get("moustache"):
        c = HAIR[f.get("brow_colour", f["hair_colour"])]
        y = hd.mouth_y - 16
        out.append(path(P("M", (CX, y - 2), "C", (CX + 18, y - 10), (CX + 34, y - 4), (CX + 38, y + 8),
                          "C", (CX + 22, y + 4), (CX + 10, y + 6), (CX, y + 4),
                          "C", (CX - 10, y + 6), (CX - 22, y + 4), (CX - 38, y + 8),
                          "C", (CX - 34, y - 4), (CX - 18, y - 10), (CX, y - 2), "Z"), fill=c, sw=4))
    if f.get("glasses"):
        kind = f["glasses"]
        gap = f.get("eye_gap", 44)
        frame = f.get("frame", INK)
        for side in (-1, 1):
            x = CX + side * gap
            if kind == "round":
                out.append(circle(x, hd.eye_y, 28, fill="#DDEBF2", fill_opacity=0.22, stroke=frame, sw=5))
                out.append(path(P("M", (x + 8, hd.eye_y - 20), "Q", (x + 18, hd.eye_y - 16), (x + 21, hd.eye_y - 6)),
                                stroke="#FFFFFF", sw=3, opacity=0.8))
            else:
                out.append(rect(x - 30, hd.eye_y - 20, 60, 40, 10, fill="#DDEBF2", fill_opacity=0.22, stroke=frame, sw=5))
                out.append(path(P("M", (x + 12, hd.eye_y - 14), "L", (x + 22, hd.eye_y - 4)), stroke="#FFFFFF", sw=3,
                                opacity=0.8))
        out.append(path(P("M", (CX - 16, hd.eye_y - 4), "Q", (CX, hd.eye_y - 12), (CX + 16, hd.eye_y - 4)), stroke=frame,
                        sw=5))
        for side in (-1, 1):
            out.append(path(P("M", (CX + side * (gap + 28), hd.eye_y - 6), "L", (CX + side * (hd.w / 2 - 2),
                                                                                      hd.eye_y - 12)), stroke=frame, sw=5))
    return "".join(out)


def glasses_lenses(svg_text):
    return svg_text


# --- hair --------------------------------------------------------------------------------------

def cap_path(hd, lift=20, spread=8, down=0.0):
    """The outer line of hair over the crown, from the left temple to the right one."""
    L, R = hd.left - spread, hd.right + spread
    y = hd.temple_y + down
    return P("M", (L, y), "C", (L - 4, hd.top - lift * 0.6), (CX - hd.w * 0.3, hd.top - lift), (CX, hd.top - lift),
             "C", (CX + hd.w * 0.3, hd.top - lift), (R + 4, hd.top - lift * 0.6), (R, y))


def sideburns(hd, colour, depth=26):
    """Short hair down the temples to the top of the ears, following the face's edge."""
    out = []
    y0, y1 = hd.temple_y - 6, hd.ear_y - 12
    for side in (-1, 1):
        xo0, xo1 = CX + side * (hd.half_width_at(y0) + 4), CX + side * (hd.half_width_at(y1) + 2)
        xi0, xi1 = xo0 - side * depth, xo1 - side * (depth * 0.45)
        out.append(path(P("M", (xo0, y0), "L", (xo1, y1), "Q", (xo1 - side * 6, y1 + 6), (xi1, y1),
                          "L", (xi0, y0), "Z"), fill=colour))
    return "".join(out)


def hair_side_part(f, hd, colour):
    """Short hair combed from a side part: a swoop over the forehead on the far side of the part."""
    L, R = hd.left - 8, hd.right + 8
    part_x = CX - 46
    d = cap_path(hd, 24) + " " + P("L", (R - 8, hd.temple_y + 24), "C", (R - 12, hd.top + 76), (CX + 40, hd.top + 70),
                                   (part_x + 4, hd.top + 20), "C", (part_x - 24, hd.top + 26), (L + 18, hd.top + 40),
                                   (L + 8, hd.temple_y + 14), "Z")
    out = [sideburns(hd, colour), path(d, fill=colour)]
    out.append(path(P("M", (part_x + 4, hd.top + 18), "L", (part_x - 8, hd.top - 16)), stroke=light(colour, 0.4), sw=4))
    out.append(path(P("M", (part_x + 14, hd.top + 8), "C", (CX + 10, hd.top + 14), (CX + 60, hd.top + 30),
                      (R - 26, hd.top + 62)), stroke=light(colour, 0.25), sw=4))
    return "", "".join(out)


def hair_crew(f, hd, colour):
    L, R = hd.left - 4, hd.right + 4
    d = P("M", (L, hd.temple_y + 10), "C", (L - 2, hd.top + 10), (CX - 70, hd.top - 22), (CX, hd.top - 20),
          "C", (CX + 70, hd.top - 22), (R + 2, hd.top + 10), (R, hd.temple_y + 10),
          "L", (R - 10, hd.temple_y + 6), "C", (R - 18, hd.top + 44), (CX + 40, hd.top + 30), (CX, hd.top + 32),
          "C", (CX - 40, hd.top + 30), (L + 18, hd.top + 44), (L + 10, hd.temple_y + 6), "Z")
    out = [sideburns(hd, colour, 22), path(d, fill=colour)]
    for i in range(-4, 5):
        x = CX + i * 20
        out.append(path(P("M", (x, hd.top - 12 + abs(i) * 2), "l", (0, 10)), stroke=light(colour, 0.25), sw=3))
    return "", "".join(out)


def hair_bald(f, hd, colour):
    """Bald crown with a fringe of hair round the back of the head, behind the ears."""
    back = []
    for side in (-1, 1):
        x = CX + side * (hd.w / 2)
        back.append(path(P("M", (x - side * 30, hd.temple_y - 40), "C", (x + side * 12, hd.temple_y - 40),
                           (x + side * 18, hd.ear_y + 10), (x + side * 4, hd.ear_y + 34), "L", (x - side * 30, hd.ear_y + 34),
                           "Z"), fill=colour))
    shine = path(P("M", (CX - 34, hd.top + 30), "Q", (CX - 12, hd.top + 18), (CX + 8, hd.top + 24)),
                 stroke=light(SKIN[f["skin"]], 0.5), sw=6)
    return "".join(back), shine


def hair_bob(f, hd, colour):
    """Chin-length bob with straight bangs."""
    L, R = hd.left - 16, hd.right + 16
    back = path(P("M", (L + 4, hd.temple_y), "C", (L - 4, hd.top - 4), (CX - 80, hd.top - 18), (CX, hd.top - 18),
                  "C", (CX + 80, hd.top - 18), (R + 4, hd.top - 4), (R - 4, hd.temple_y),
                  "C", (R + 6, hd.jaw_y - 20), (R + 4, hd.jaw_y + 10), (R - 10, hd.jaw_y + 22),
                  "L", (L + 10, hd.jaw_y + 22), "C", (L - 4, hd.jaw_y + 10), (L - 6, hd.jaw_y - 20), (L + 4, hd.temple_y), "Z"),
                fill=colour)
    fy = hd.top + 0.30 * hd.h
    front = path(P("M", (L + 2, hd.jaw_y + 4), "C", (L - 4, hd.top + 10), (CX - 80, hd.top - 24), (CX, hd.top - 24),
                   "C", (CX + 80, hd.top - 24), (R + 4, hd.top + 10), (R - 2, hd.jaw_y + 4),
                   "L", (R - 18, hd.jaw_y + 4), "C", (R - 16, hd.temple_y + 20), (R - 20, fy), (R - 30, fy),
                   "L", (L + 30, fy), "C", (L + 20, fy), (L + 16, hd.temple_y + 20), (L + 18, hd.jaw_y + 4), "Z"),
                 fill=colour)
    lines = "".join(path(P("M", (CX + i * 30, fy - 30), "L", (CX + i * 30 + 4, fy)), stroke=light(colour, 0.2), sw=3)
                    for i in range(-2, 3))
    return back, front + lines


def hair_braids(f, hd, colour):
    """Centre part, hair pulled to two braids that fall in front of the shoulders."""
    L, R = hd.left - 8, hd.right + 8
    back = ""
    out = []
    ribbon = CLOTH[f.get("ribbon", "red")]
    for side in (-1, 1):
        if side in f.get("no_braid", ()):
            continue
        x = CX + side * (hd.w / 2 - 6)
        segs = []
        for k in range(5):
            y = hd.jaw_y - 10 + k * 28
            segs.append(ellipse(x + side * (6 + k * 3), y, 17, 17, fill=colour, sw=5))
        out.append("".join(segs))
        ty = hd.jaw_y - 10 + 5 * 28 - 8
        if side not in f.get("no_ribbon", ()):
            out.append(path(P("M", (x + side * 20, ty), "l", (-22, -12), "l", (0, 24), "Z", "M", (x + side * 20, ty),
                              "l", (22, -12), "l", (0, 24), "Z"), fill=ribbon, sw=4))
            out.append(circle(x + side * 20, ty, 6, fill=ribbon, sw=4))
        out.append(path(P("M", (x + side * 20, ty + 6), "l", (side * -4, 24), "l", (side * 10, -6), "Z"), fill=colour, sw=4))
    cap = cap_path(hd, 20) + " " + P("L", (R - 2, hd.jaw_y - 10), "L", (R - 16, hd.jaw_y - 14),
                                     "C", (R - 10, hd.top + 80), (CX + 40, hd.top + 30), (CX, hd.top + 22),
                                     "C", (CX - 40, hd.top + 30), (L + 10, hd.top + 80), (L + 16, hd.jaw_y - 14),
                                     "L", (L + 2, hd.jaw_y - 10), "Z")
    front = path(cap, fill=colour) + path(P("M", (CX, hd.top + 22), "L", (CX, hd.top - 14)), stroke=light(colour, 0.35), sw=4)
    return back, "".join(out) + front


def hair_bun(f, hd, colour):
    """Hair pulled back smoothly into a bun on the crown."""
    L, R = hd.left - 6, hd.right + 6
    back = circle(CX, hd.top - 34, 38, fill=colour) + path(P("M", (CX - 30, hd.top - 28), "Q", (CX, hd.top - 50),
                                                                (CX + 30, hd.top - 28)), stroke=light(colour, 0.3), sw=4)
    if f.get("hairpin"):
        back += path(P("M", (CX - 56, hd.top - 58), "L", (CX + 56, hd.top - 14)), stroke=CLOTH[f["hairpin"]], sw=7)
        back += circle(CX + 56, hd.top - 14, 7, fill=CLOTH[f["hairpin"]], sw=4)
    d = cap_path(hd, 16) + " " + P("L", (R - 8, hd.temple_y + 30), "C", (R - 20, hd.top + 50), (CX + 50, hd.top + 24),
                                   (CX, hd.top + 30), "C", (CX - 50, hd.top + 24), (L + 20, hd.top + 50),
                                   (L + 8, hd.temple_y + 30), "Z")
    front = path(d, fill=colour)
    for side in (-1, 1):
        front += path(P("M", (CX + side * 10, hd.top + 26), "C", (CX + side * 50, hd.top + 4), (CX + side * 80, hd.top + 20),
                        (CX + side * 96, hd.temple_y + 10)), stroke=light(colour, 0.3), sw=3)
    return back, front


def blob(circles, colour):
    """Overlapping circles with one outline round the whole: every circle stroked, then filled again."""
    outline = "".join(circle(x, y, r, fill=colour, sw=STROKE * 2) for x, y, r in circles)
    fill = "".join(circle(x, y, r, fill=colour, stroke=None) for x, y, r in circles)
    return outline + fill


def hair_waves(f, hd, colour):
    """Short permed waves framing the face and a wave of fringe."""
    circles = []
    count = 9
    for i in range(count):
        a = math.pi * (1 - i / (count - 1))
        circles.append((CX + math.cos(a) * (hd.w / 2 + 6), hd.temple_y + 6 - math.sin(a) * (hd.temple_y - hd.top + 22), 30))
    for side in (-1, 1):
        for k in range(3):
            circles.append((CX + side * (hd.w / 2 + 8 - k * 3), hd.temple_y + 30 + k * 30, 25))
    circles.append((CX, hd.top + 10, 60))
    back = blob(circles, colour)
    # the fringe: a soft double wave swept across the top of the forehead
    L, R = hd.left + 2, hd.right - 2
    front = path(P("M", (L, hd.temple_y + 6), "C", (L - 10, hd.top - 44), (R + 10, hd.top - 44), (R, hd.temple_y + 6),
                   "C", (R - 10, hd.top + 56), (CX + 44, hd.top + 50), (CX + 14, hd.top + 38),
                   "C", (CX - 10, hd.top + 30), (CX - 40, hd.top + 44), (CX - 56, hd.top + 52),
                   "C", (L + 20, hd.top + 60), (L + 6, hd.top + 70), (L, hd.temple_y + 6), "Z"), fill=colour)
    curls = "".join(path(P("M", (x - 12, y + 8), "Q", (x, y - 8), (x + 12, y + 8)), stroke=light(colour, 0.3), sw=3)
                    for x, y, r in circles[1:count - 1])
    return back, front + curls


def hair_slick(f, hd, colour):
    """Combed up and back from a side part into a raised wave above the forehead."""
    L, R = hd.left - 6, hd.right + 6
    part_x = CX - 40
    d = P("M", (L, hd.temple_y + 8), "C", (L - 6, hd.top - 10), (CX - hd.w * 0.3, hd.top - 30), (part_x, hd.top - 30),
          "C", (CX + 10, hd.top - 60), (R - 10, hd.top - 52), (R + 4, hd.top + 10), "L", (R, hd.temple_y + 8),
          "L", (R - 8, hd.temple_y + 14), "C", (R - 12, hd.top + 50), (CX + 50, hd.top + 34), (CX + 20, hd.top + 24),
          "C", (CX, hd.top + 20), (part_x + 10, hd.top + 22), (part_x, hd.top + 20),
          "C", (part_x - 30, hd.top + 18), (L + 14, hd.top + 40), (L + 8, hd.temple_y + 14), "Z")
    out = [sideburns(hd, colour), path(d, fill=colour)]
    for k in range(3):
        out.append(path(P("M", (part_x + 10 + k * 20, hd.top + 10 - k * 4), "C", (part_x + 40 + k * 20, hd.top - 12 - k * 2),
                          (CX + 50 + k * 6, hd.top - 14 + k * 6), (R - 34 - k * 2, hd.top + 14 + k * 10)),
                        stroke=light(colour, 0.25), sw=3))
    out.append(path(P("M", (part_x, hd.top + 18), "L", (part_x - 3, hd.top - 16)), stroke=light(colour, 0.4), sw=4))
    return "", "".join(out)


def hair_long(f, hd, colour):
    """Long straight hair to the shoulders with a centre part."""
    L, R = hd.left - 14, hd.right + 14
    back = path(P("M", (L, hd.temple_y), "C", (L - 6, hd.top - 10), (CX - 80, hd.top - 28), (CX, hd.top - 28),
                  "C", (CX + 80, hd.top - 28), (R + 6, hd.top - 10), (R, hd.temple_y), "L", (R + 12, 420),
                  "Q", (CX, 440), (L - 12, 420), "Z"), fill=colour)
    d = cap_path(hd, 24, spread=12) + " " + P("L", (R + 6, 410), "L", (R - 18, 404), "C", (R - 16, hd.jaw_y),
                                              (R - 10, hd.top + 70), (CX + 6, hd.top + 20), "L", (CX - 6, hd.top + 20),
                                              "C", (L + 10, hd.top + 70), (L + 16, hd.jaw_y), (L + 18, 404),
                                              "L", (L - 6, 410), "Z")
    front = path(d, fill=colour) + path(P("M", (CX, hd.top + 20), "L", (CX, hd.top - 18)), stroke=light(colour, 0.35), sw=4)
    return back, front


def hair_fringe(f, hd, colour):
    """Boyish cut with a thick fringe over the forehead."""
    L, R = hd.left - 8, hd.right + 8
    fy = hd.top + 0.30 * hd.h
    d = P("M", (L, hd.ear_y - 20), "C", (L - 8, hd.top - 6), (CX - 80, hd.top - 26), (CX, hd.top - 26),
          "C", (CX + 80, hd.top - 26), (R + 8, hd.top - 6), (R, hd.ear_y - 20), "L", (R - 12, hd.ear_y - 22),
          "L", (R - 18, fy), "L", (CX + 60, fy + 8), "L", (CX + 36, fy - 4), "L", (CX + 10, fy + 8), "L", (CX - 16, fy - 4),
          "L", (CX - 42, fy + 8), "L", (CX - 66, fy - 2), "L", (L + 18, fy + 4), "L", (L + 12, hd.ear_y - 22), "Z")
    return "", path(d, fill=colour)


HAIRS = {"side_part": hair_side_part, "crew": hair_crew, "bald": hair_bald, "bob": hair_bob, "braids": hair_braids,
         "bun": hair_bun, "waves": hair_waves, "slick": hair_slick, "long": hair_long, "fringe": hair_fringe}
ASYMMETRIC_HAIR = {"side_part", "slick"}
HAIR_OVER_EARS = {"bob", "long"}


def draw_hat(f, hd):
    kind = f.get("hat")
    if not kind:
        return ""
    c = CLOTH[f.get("hat_colour", "grey")]
    if kind == "cap":
        # flat worker's cap with a short peak
        crown = P("M", (hd.left - 14, hd.temple_y - 4), "C", (hd.left - 18, hd.top - 40), (CX + 40, hd.top - 58),
                  (hd.right + 22, hd.top + 10), "L", (hd.right + 14, hd.temple_y - 4), "Z")
        band = P("M", (hd.left - 14, hd.temple_y - 4), "Q", (CX, hd.temple_y - 26), (hd.right + 14, hd.temple_y - 4),
                 "L", (hd.right + 14, hd.temple_y - 22), "Q", (CX, hd.temple_y - 46), (hd.left - 14, hd.temple_y - 22), "Z")
        peak = P("M", (hd.left + 10, hd.temple_y - 10), "Q", (CX - 10, hd.temple_y + 26), (hd.right - 4, hd.temple_y - 6),
                 "Q", (CX, hd.temple_y - 8), (hd.left + 10, hd.temple_y - 10), "Z")
        return path(crown, fill=c) + path(band, fill=shade(c, 0.12)) + path(peak, fill=shade(c, 0.25))
    if kind == "scarf":
        # headscarf tied under the chin
        d = P("M", (hd.left - 16, hd.jaw_y), "C", (hd.left - 36, hd.top - 70), (hd.right + 36, hd.top - 70),
              (hd.right + 16, hd.jaw_y), "L", (hd.right - 6, hd.bottom - 4), "L", (hd.right - 16, hd.jaw_y - 10),
              "C", (hd.right - 6, hd.top + 20), (hd.left + 6, hd.top + 20), (hd.left + 16, hd.jaw_y - 10),
              "L", (hd.left + 6, hd.bottom - 4), "Z")
        knot = P("M", (CX - 6, hd.bottom + 4), "l", (-34, 44), "l", (24, 6), "Z", "M", (CX + 6, hd.bottom + 4),
                 "l", (30, 40), "l", (-24, 8), "Z")
        dots = "".join(circle(CX + dx, hd.top + dy, 5, fill=light(c, 0.5), stroke=None)
                       for dx, dy in ((-56, 22), (-18, 6), (18, 6), (56, 22), (-86, 70), (86, 70), (-36, 38), (36, 38)))
        return path(d, fill=c) + dots + path(knot, fill=shade(c, 0.1), sw=5) + circle(CX, hd.bottom + 4, 10, fill=c, sw=5)
    return ""


# --- the unmasked doppelganger (album) ---------------------------------------------------------

ALBUM_KINDS = ("grin", "blank", "hollow", "four_eyes", "tilt")


def album_overrides(f):
    """What is under the borrowed face: ashen skin, no brows or nose, and a mouth of its own."""
    g = copy.deepcopy(f)
    kind = g.get("album", "grin")
    g.update(skin_override="#B9BFC4", brows="none", blush=False, nose="none", glasses=None)
    g["mouth"] = {"hollow": "o", "four_eyes": "slit"}.get(kind, "wide")
    return g


def draw_album_eyes(f, hd):
    kind = f.get("album", "grin")
    out = []
    gap = f.get("eye_gap", 44)
    if kind == "blank":
        # smooth skin where the eyes were, only a faint hollow left
        for side in (-1, 1):
            out.append(ellipse(CX + side * gap, hd.eye_y, 24, 14, fill=shade("#B9BFC4", 0.12), stroke=None))
        return "".join(out)
    rows = [(hd.eye_y, 1.0)]
    if kind == "four_eyes":
        rows = [(hd.eye_y + 4, 0.8), (hd.brow_y - 4, 0.65)]
    for y, k in rows:
        for side in (-1, 1):
            x = CX + side * gap
            if kind == "hollow":
                out.append(ellipse(x, y + 4, 28, 30, fill="#14141A", sw=5))
                continue
            out.append(ellipse(x, y, 25 * k, 19 * k, fill="#1A1A22", sw=5))
            out.append(ellipse(x, y + 1, 9 * k, 7 * k, fill="#F2F6C8", stroke=None))
    return "".join(out)


# --- one face ----------------------------------------------------------------------------------

def render(f, album=False):
    hd = Head(f["shape"])
    f = dict(f)
    if album:
        f = album_overrides(f)
    skin_key = f["skin"]
    if album:
        SKIN["_ashen"] = f.pop("skin_override")
        f["skin"] = "_ashen"
    hair_colour = HAIR[f["hair_colour"]]
    back, front = HAIRS[f["hair"]](f, hd, hair_colour)
    if f.get("hat") == "scarf":
        # a headscarf covers the hair and the ears; only a line of hair shows at the brow
        back, front = "", path(P("M", (hd.left + 22, hd.top + 62), "Q", (CX, hd.top + 30), (hd.right - 22, hd.top + 62),
                                 "L", (hd.right - 26, hd.top + 74), "Q", (CX, hd.top + 48), (hd.left + 26, hd.top + 74), "Z"),
                               fill=hair_colour)
        f["no_ear"] = (-1, 1)
    if f["hair"] in HAIR_OVER_EARS:
        f["no_ear"] = (-1, 1)
    if f["hair"] in ASYMMETRIC_HAIR and f.get("part") == "right":
        back, front = mirror(back) if back else "", mirror(front)
    body = []
    if album:
        # a dim photograph: the doppelganger at night, lit from below
        body.append(rect(6, 6, W - 12, H - 12, 18, fill="#23262F", stroke=INK))
        body.append(ellipse(CX, H - 40, 180, 90, fill="#323744", stroke=None))
    head = [draw_ears(f, hd), draw_face(f, hd), draw_album_eyes(f, hd) if album else draw_eyes(f, hd),
            draw_brows(f, hd), draw_nose(f, hd), draw_mouth(f, hd), front, draw_hat(f, hd), draw_marks(f, hd)]
    if album and f.get("album") == "tilt":
        # the head leans further than a neck allows
        body.append(f'<g transform="rotate(24 {n(CX)} {n(hd.bottom)})">{back}</g>')
        body.append(draw_body(f, hd))
        body.append(f'<g transform="rotate(24 {n(CX)} {n(hd.bottom)})">{"".join(head)}</g>')
    else:
        body.append(back)
        body.append(draw_body(f, hd))
        body.extend(head)
    if album:
        body.append(rect(6, 6, W - 12, H - 12, 18, fill="none", stroke=INK))
    f["skin"] = skin_key
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            + "".join(body) + "</svg>\n")


# --- catalogue ---------------------------------------------------------------------------------
# Each neighbour: table fields, a face (its parts), and doppelgangers: the parts they change, the
# tell in words, and any paper they get wrong. The day is February 1955; an ID card carries the
# month it expires, so a card dated before 02/1955 has run out.

NEIGHBOURS = [
    {
        "name": "王德明", "id": "1101-3472-58", "apartment": "101室", "floor": 1, "date": "08/1958",
        "reason": "下班回家",
        "face": dict(shape="round", skin="warm", hair="side_part", hair_colour="black", part="left", brows="soft",
                     nose="button", mouth="smile", cloth="slate", collar="stand"),
        "doppels": [
            dict(change=dict(part="right"), tell="头发分缝方向相反", name_Doppel="王得明", id_Doppel="1101-3427-58"),
            dict(change=dict(no_ear=(1,)), tell="少了右耳；证件已过期", date="11/1954", name_Doppel="汪德明",
                 id_Doppel="1101-3472-85"),
        ],
        "night_doppels": [
            dict(change=dict(moles=(("brow", "right"),)), tell="右眉梢上多了一颗小痣", name_Doppel="王德民", id_Doppel="1101-3472-59"),
            dict(change=dict(), tell="证件上个月就过期了", date="01/1955", name_Doppel="王德鸣", id_Doppel="1101-3742-58"),
        ],
    },
    {
        "name": "李秀英", "id": "1101-5820-13", "apartment": "102室", "floor": 1, "date": "03/1957",
        "reason": "去菜市场买菜回来",
        "face": dict(shape="oval", skin="light", hair="bob", hair_colour="dark", brows="arched", eyes="open",
                     nose="button", mouth="lips", lip="#B9474F", cloth="teal", collar="mandarin", moles=(("eye", "left"),)),
        "doppels": [
            dict(change=dict(iris="green", mouth="wide"), tell="眼睛变成绿色，笑容咧得太宽", name_Doppel="李秀瑛",
                 id_Doppel="1101-5802-13"),
            dict(change=dict(moles=(("eye", "right"),)), tell="眼下的痣换到了右边；申请书上的房间号不对",
                 apartment="103室", name_Doppel="李琇英", id_Doppel="1101-5820-31"),
        ],
        "night_doppels": [
            dict(change=dict(eye_gap=52), tell="两只眼睛分得太开", name_Doppel="李秀影", id_Doppel="1101-5820-18"),
            dict(change=dict(), tell="申请书上写的是二楼的房间", apartment="202室", name_Doppel="李绣英", id_Doppel="1101-5280-13"),
        ],
    },
    {
        "name": "张国栋", "id": "1101-2096-44", "apartment": "103室", "floor": 1, "date": "12/1956",
        "reason": "早上散步回来",
        "face": dict(shape="square", skin="tan", hair="bald", hair_colour="grey", brows="thick", brow_colour="grey",
                     nose="broad", mouth="flat", cloth="brown", collar="shirt", collar_colour="cream", glasses="round",
                     moustache=True, wrinkles=True),
        "doppels": [
            dict(change=dict(moustache=False), tell="没有胡子", name_Doppel="张国东", id_Doppel="1101-2069-44"),
            dict(change=dict(iris="blue", glasses="square"), tell="蓝眼睛，眼镜是方框的；证件已过期", date="06/1954",
                 name_Doppel="章国栋", id_Doppel="1101-2096-47"),
        ],
        "night_doppels": [
            dict(change=dict(frame="#B7893A"), tell="眼镜框是金色的", name_Doppel="张国冻", id_Doppel="1101-2096-41"),
            dict(change=dict(), tell="证件上个月就过期了", date="01/1955", name_Doppel="张果栋", id_Doppel="1101-2906-44"),
        ],
    },
    {
        "name": "陈淑芬", "id": "1102-4413-07", "apartment": "201室", "floor": 2, "date": "05/1959",
        "reason": "从女儿家回来",
        "face": dict(shape="pear", skin="light", hair="bun", hair_colour="grey", hairpin="red", brows="soft",
                     nose="button", mouth="small", cloth="plum", collar="round", earrings="#EDE6D6", wrinkles=True),
        "doppels": [
            dict(change=dict(no_earring=(-1,)), tell="左耳没有耳环", name_Doppel="陈淑芳", id_Doppel="1102-4431-07"),
            dict(change=dict(mouth="wide", hairpin="sky"), tell="笑容咧到耳根，发簪颜色不对", name_Doppel="程淑芬",
                 id_Doppel="1102-4413-70", todays=True),
        ],
        "night_doppels": [
            dict(change=dict(earrings="ochre"), tell="耳环是黄色的", name_Doppel="陈叔芬", id_Doppel="1102-4413-01"),
            dict(change=dict(), tell="申请书上写的是三楼的房间", apartment="301室", name_Doppel="陈淑分", id_Doppel="1102-4143-07"),
        ],
    },
    {
        "name": "刘志强", "id": "1102-7735-62", "apartment": "202室", "floor": 2, "date": "10/1957",
        "reason": "夜班结束回家",
        "face": dict(shape="square", skin="deep", hair="crew", hair_colour="black", brows="thick", nose="broad",
                     mouth="smile", cloth="blue", collar="lapel", collar_colour="cream", stubble=True),
        "doppels": [
            dict(change=dict(brows="none"), tell="没有眉毛；申请理由说得颠三倒四", name_Doppel="刘智强", id_Doppel="1102-7753-62",
                 reason="下班，回家，睡觉，下班，回家"),
            dict(change=dict(collar="stand"), tell="衣领不对（立领而不是翻领）；申请书上的房间号不存在",
                 apartment="212室", name_Doppel="柳志强", id_Doppel="1102-7735-26"),
        ],
        "night_doppels": [
            dict(change=dict(stubble=False), tell="下巴上没有胡茬", name_Doppel="刘志墙", id_Doppel="1102-7735-68"),
            dict(change=dict(), tell="证件上个月就过期了", date="01/1955", name_Doppel="刘至强", id_Doppel="1102-7375-62"),
        ],
    },
    {
        "name": "赵文博", "id": "1102-1588-39", "apartment": "203室", "floor": 2, "date": "09/1960",
        "reason": "学校开完会回家",
        "face": dict(shape="long", skin="pale", hair="slick", hair_colour="dark", part="left", brows="soft",
                     nose="long", mouth="small", cloth="grey", collar="shirt", tie="wine", glasses="square"),
        "doppels": [
            dict(change=dict(part="right", tie="navy"), tell="头发梳向另一边，领带颜色不对", name_Doppel="赵文波",
                 id_Doppel="1102-1858-39"),
            dict(change=dict(pupil=0.35, iris="grey"), tell="灰色眼睛，瞳孔极小；证件已过期", date="01/1955",
                 name_Doppel="赵闻博", id_Doppel="1102-1588-93"),
        ],
        "night_doppels": [
            dict(change=dict(glasses="round"), tell="眼镜是圆框的", name_Doppel="赵文搏", id_Doppel="1102-1588-36"),
            dict(change=dict(), tell="申请书上写的是一楼的房间", apartment="103室", name_Doppel="赵纹博", id_Doppel="1102-1858-93"),
        ],
    },
    {
        "name": "孙玉珍", "id": "1103-6024-81", "apartment": "301室", "floor": 3, "date": "07/1958",
        "reason": "纺织厂下班回来",
        "face": dict(shape="heart", skin="light", hair="braids", hair_colour="black", ribbon="red", brows="arched",
                     nose="button", mouth="smile", cloth="sky", collar="round", freckles=False, lashes=True),
        "doppels": [
            dict(change=dict(no_ribbon=(1,)), tell="右边辫子上没有红头绳", name_Doppel="孙玉贞", id_Doppel="1103-6042-81"),
            dict(change=dict(iris="amber", moles=(("chin", "left"),)), tell="眼睛是黄色的，下巴上多了一颗痣", name_Doppel="孙雨珍",
                 id_Doppel="1103-6024-18"),
        ],
        "night_doppels": [
            dict(change=dict(ribbon="sky"), tell="头绳是蓝色的", name_Doppel="孙玉真", id_Doppel="1103-6024-87"),
            dict(change=dict(), tell="证件上个月就过期了", date="01/1955", name_Doppel="孙钰珍", id_Doppel="1103-6204-81"),
        ],
    },
    {
        "name": "周振华", "id": "1103-3351-26", "apartment": "302室", "floor": 3, "date": "02/1961",
        "reason": "医院值完夜班回家",
        "face": dict(shape="long", skin="warm", hair="crew", hair_colour="dark", hat="cap", hat_colour="olive",
                     brows="angry", nose="long", mouth="flat", cloth="olive", collar="stand", moles=(("chin", "right"),)),
        "doppels": [
            dict(change=dict(no_ear=(-1,)), tell="少了左耳", name_Doppel="周镇华", id_Doppel="1103-3315-26"),
            dict(change=dict(moles=(("chin", "left"),), hat_colour="navy"), tell="下巴上的痣换了边，帽子颜色不对；申请书上的房间号不对",
                 apartment="303室", name_Doppel="邹振华", id_Doppel="1103-3351-62"),
        ],
        "night_doppels": [
            dict(change=dict(brows="soft"), tell="眉头没有皱起来", name_Doppel="周振画", id_Doppel="1103-3351-20"),
            dict(change=dict(), tell="申请书上写的是四楼的房间", apartment="402室", name_Doppel="周振桦", id_Doppel="1103-3531-26"),
        ],
    },
    {
        "name": "吴美玲", "id": "1103-9207-55", "apartment": "303室", "floor": 3, "date": "11/1959",
        "reason": "看完电影回家",
        "face": dict(shape="oval", skin="pale", hair="waves", hair_colour="brown", brows="arched", nose="button",
                     mouth="lips", lip="#C23B4E", cloth="wine", collar="mandarin", earrings="ochre", lashes=True,
                     moles=(("lip", "left"),)),
        "doppels": [
            dict(change=dict(collar="round", collar_colour="cream"), tell="衣领不对（圆领而不是立领）", name_Doppel="吴美龄",
                 id_Doppel="1103-9270-55"),
            dict(change=dict(moles=(("lip", "right"),), iris="red"), tell="嘴边的痣换到了右边，眼睛发红；证件已过期",
                 date="12/1954", name_Doppel="伍美玲", id_Doppel="1103-9207-58"),
        ],
        "night_doppels": [
            dict(change=dict(no_earring=(1,)), tell="右耳没有耳环", name_Doppel="吴美铃", id_Doppel="1103-9207-51"),
            dict(change=dict(), tell="证件上个月就过期了", date="01/1955", name_Doppel="吴美伶", id_Doppel="1103-9027-55"),
        ],
    },
    {
        "name": "郑秋生", "id": "1104-0136-90", "apartment": "401室", "floor": 4, "date": "06/1962",
        "reason": "放学回家",
        "face": dict(shape="round", skin="warm", hair="fringe", hair_colour="black", brows="soft", nose="button",
                     mouth="open", cloth="navy", collar="stand", freckles=True, eye_size=1.08),
        "doppels": [
            dict(change=dict(freckles=False), tell="脸上没有雀斑", name_Doppel="郑秋声", id_Doppel="1104-0163-90",
                 todays=True),
            dict(change=dict(pointed_ears=True), tell="耳朵是尖的；申请理由古怪", name_Doppel="郑球生", id_Doppel="1104-0136-09",
                 reason="我一直都住在这里"),
        ],
        "night_doppels": [
            dict(change=dict(mouth="smile"), tell="嘴是闭着的", name_Doppel="郑秋升", id_Doppel="1104-0136-96"),
            dict(change=dict(), tell="申请书上写的是二楼的房间", apartment="201室", name_Doppel="郑湫生", id_Doppel="1104-0316-90"),
        ],
    },
    {
        "name": "何桂兰", "id": "1104-5549-73", "apartment": "402室", "floor": 4, "date": "04/1956",
        "reason": "去庙会回来",
        "face": dict(shape="pear", skin="tan", hair="bun", hair_colour="white", hat="scarf", hat_colour="rose",
                     brows="worried", brow_colour="grey", eyes="narrow", nose="broad", mouth="small", cloth="brown",
                     collar="round", collar_colour="cream", wrinkles=True, moles=(("cheek", "right"),)),
        "doppels": [
            dict(change=dict(eyes="open", iris="amber"), tell="眼睛睁得很圆，是黄色的", name_Doppel="何贵兰",
                 id_Doppel="1104-5594-73"),
            dict(change=dict(moles=(("cheek", "left"),)), tell="脸颊上的痣换到了左边；证件已过期", date="09/1953",
                 name_Doppel="贺桂兰", id_Doppel="1104-5549-37"),
        ],
        "night_doppels": [
            dict(change=dict(hat_colour="sky"), tell="头巾是蓝色的", name_Doppel="何桂岚", id_Doppel="1104-5549-79"),
            dict(change=dict(), tell="证件上个月就过期了", date="01/1955", name_Doppel="何柱兰", id_Doppel="1104-5459-73"),
        ],
    },
    {
        "name": "林海涛", "id": "1104-8862-14", "apartment": "403室", "floor": 4, "date": "01/1958",
        "reason": "出海回来探亲",
        "face": dict(shape="oval", skin="tan", hair="slick", hair_colour="brown", part="right", brows="thick",
                     nose="long", mouth="smile", cloth="navy", collar="turtle", collar_colour="cream", stubble=True),
        "doppels": [
            dict(change=dict(collar="shirt", collar_colour="white"), tell="衣领不对（衬衫领而不是高领毛衣）",
                 name_Doppel="林海滔", id_Doppel="1104-8826-14"),
            dict(change=dict(part="left", mouth="wide"), tell="头发梳向另一边，笑容咧得太宽；申请书上的房间号不对",
                 apartment="404室", name_Doppel="林海桃", id_Doppel="1104-8862-41"),
        ],
        "night_doppels": [
            dict(change=dict(moles=(("cheek", "right"),)), tell="脸颊上多了一颗痣", name_Doppel="林海韬", id_Doppel="1104-8862-19"),
            dict(change=dict(), tell="申请书上写的是三楼的房间", apartment="302室", name_Doppel="林每涛", id_Doppel="1104-8682-14"),
        ],
    },
]

# Where each kind of change shows on the face, as circles (centre x, centre y, radius in the picture's
# pixels), so the review of a night can ring the tell a player missed.
def tell_marks(face, change):
    hd = Head(face["shape"])
    g = dict(face)
    g.update(change)
    gap = g.get("eye_gap", 44)
    circles = []

    def add(x, y, r):
        if (x, y, r) not in circles:
            circles.append((x, y, r))

    def ear(side):
        return CX + side * (hd.half_width_at(hd.ear_y) + 8)

    for key, value in change.items():
        if key in ("iris", "pupil", "eyes", "eye_size", "eye_gap", "glasses", "frame"):
            for side in (-1, 1):
                add(CX + side * gap, hd.eye_y, 40)
        elif key == "brows":
            for side in (-1, 1):
                add(CX + side * gap, hd.brow_y, 36)
        elif key in ("part", "hair", "hairpin"):
            add(CX, hd.top + 20, 96)
        elif key in ("hat", "hat_colour"):
            add(CX, hd.top + 10, 110)
        elif key == "no_ear":
            for side in value:
                add(ear(side), hd.ear_y, 44)
        elif key == "pointed_ears":
            for side in (-1, 1):
                add(ear(side), hd.ear_y - 16, 48)
        elif key in ("earrings", "no_earring"):
            sides = value if key == "no_earring" else (-1, 1)
            for side in sides:
                add(CX + side * (hd.half_width_at(hd.ear_y) + 6), hd.ear_y + 40, 32)
        elif key in ("ribbon", "no_ribbon"):
            sides = value if key == "no_ribbon" else (-1, 1)
            for side in sides:
                add(CX + side * (hd.w / 2 + 14), hd.jaw_y - 18 + 5 * 28, 34)
        elif key == "mouth":
            add(CX, hd.mouth_y + 6, max(48, hd.half_width_at(hd.mouth_y) - 4) if value == "wide" else 48)
        elif key == "moustache":
            add(CX, hd.mouth_y - 12, 50)
        elif key in ("stubble", "wrinkles"):
            add(CX, hd.mouth_y + 24, 70)
        elif key == "freckles":
            for side in (-1, 1):
                add(CX + side * 54, hd.nose_y - 2, 36)
        elif key == "moles":
            for spot, side in value:
                mx, my = {"cheek": (CX + 58, hd.nose_y + 6), "eye": (CX + 30, hd.eye_y + 28),
                          "lip": (CX + 30, hd.mouth_y - 12), "chin": (CX + 18, hd.bottom - 26),
                          "brow": (CX + 70, hd.brow_y - 8)}[spot]
                add(2 * CX - mx if side == "left" else mx, my, 28)
        elif key in ("collar", "collar_colour", "tie", "cloth"):
            add(CX, 420, 86)
        else:
            sys.exit(f"no place on the face for the change {key!r}")
    return [[round(x / W, 3), round(y / H, 3), round(r / W, 3)] for x, y, r in circles]


OVERRIDES = ("name_Doppel", "id_Doppel", "date", "apartment", "reason", "todays", "showID", "showRequest")

# English papers: each neighbour's name in pinyin and each double's wrong name misspelt the way his
# Chinese name is wrong (one syllable off, or the family name changed), so he stays as easy to catch.
ENGLISH_NAMES = [
    ("Wang Deming", ("Wang Dehming", "Wong Deming")),
    ("Li Xiuying", ("Li Xiuyin", "Lee Xiuying")),
    ("Zhang Guodong", ("Zhang Guodon", "Zang Guodong")),
    ("Chen Shufen", ("Chen Shufang", "Cheng Shufen")),
    ("Liu Zhiqiang", ("Liu Zhiqang", "Lyu Zhiqiang")),
    ("Zhao Wenbo", ("Zhao Wenbao", "Zhao Wembo")),
    ("Sun Yuzhen", ("Sun Yuzheng", "Sun Yizhen")),
    ("Zhou Zhenhua", ("Zhou Zhenhwa", "Zou Zhenhua")),
    ("Wu Meiling", ("Wu Meilin", "Woo Meiling")),
    ("Zheng Qiusheng", ("Zheng Qiushen", "Zheng Qiousheng")),
    ("He Guilan", ("He Guilang", "Ho Guilan")),
    ("Lin Haitao", ("Lin Haitau", "Ling Haitao")),
]
# The night doubles' English names, misspelt the same way.
NIGHT_ENGLISH_NAMES = [
    ("Wang Demin", "Wang Demming"), ("Li Xiuyng", "Li Shiuying"), ("Zhang Guodung", "Zhang Guadong"),
    ("Chen Shufun", "Chen Shuffen"), ("Liu Zhiqian", "Liu Zhiquiang"), ("Zhao Wenpo", "Zhao Wenboh"),
    ("Sun Yuzen", "Sun Yuzhin"), ("Zhou Zhenhia", "Zhou Zenhua"), ("Wu Meiting", "Wu Mailing"),
    ("Zheng Qiuseng", "Zeng Qiusheng"), ("He Guilian", "He Zhulan"), ("Lin Haitai", "Lin Meitao"),
]
ENGLISH_REASONS = {
    "下班回家": "Home from work",
    "去菜市场买菜回来": "Back from the market",
    "早上散步回来": "Back from my morning walk",
    "从女儿家回来": "Back from my daughter's",
    "夜班结束回家": "Home from the night shift",
    "学校开完会回家": "Home from a school meeting",
    "纺织厂下班回来": "Home from the textile mill",
    "医院值完夜班回家": "Home from a night at the hospital",
    "看完电影回家": "Home from the pictures",
    "放学回家": "Home from school",
    "去庙会回来": "Back from the temple fair",
    "出海回来探亲": "Back from sea to see my family",
    "下班，回家，睡觉，下班，回家": "Work, home, sleep, work, home",
    "我一直都住在这里": "I have always lived here",
}


def english_apartment(apartment):
    """ "101室" reads "Flat 101": a wrong number stays the same wrong number."""
    return "Flat " + apartment.removesuffix("室")


def locked_photo():
    """The album's entry before its photo is earned: a shadowed figure behind a padlock."""
    hd = Head("oval")
    dim, dimmer = "#3A3F4D", "#2F3340"
    out = [rect(6, 6, W - 12, H - 12, 18, fill="#23262F", stroke=INK),
           path(P("M", (8, H - 8), "C", (10, 440), (48, 396), (118, 386), "L", (W - 118, 386), "C", (W - 48, 396),
                  (W - 10, 440), (W - 8, H - 8), "Z"), fill=dimmer, stroke=None),
           rect(CX - 36, hd.bottom - 50, 72, 100, 0, fill=dimmer, stroke=None),
           path(hd.outline(), fill=dim, stroke=None)]
    # padlock: shackle, body and keyhole
    ly = 300
    out.append(path(P("M", (CX - 34, ly), "L", (CX - 34, ly - 34), "A", (34, 34), "0 0 1", (CX + 34, ly - 34),
                      "L", (CX + 34, ly)), stroke="#8C93A3", sw=14))
    out.append(rect(CX - 56, ly - 6, 112, 92, 14, fill="#B7893A", stroke=INK))
    out.append(circle(CX, ly + 28, 12, fill=INK, stroke=None))
    out.append(path(P("M", (CX - 6, ly + 30), "L", (CX - 9, ly + 64), "L", (CX + 9, ly + 64), "L", (CX + 6, ly + 30), "Z"),
                    fill=INK, stroke=None))
    out.append(rect(6, 6, W - 12, H - 12, 18, fill="none", stroke=INK))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            + "".join(out) + "</svg>\n")


def faces():
    """Yields (relative path, svg text) for every picture."""
    yield "Locked", locked_photo()
    for i, nb in enumerate(NEIGHBOURS):
        folder = f"N{i:02d}"
        yield f"{folder}/Real", render(nb["face"])
        for k, dp in enumerate(nb["doppels"] + nb["night_doppels"]):
            g = dict(nb["face"])
            g.update(dp["change"])
            yield f"{folder}/Doppel{k}", render(g)
        g = dict(nb["face"])
        g.update(nb["doppels"][0]["change"])
        g["album"] = nb.get("album", ALBUM_KINDS[i % len(ALBUM_KINDS)])
        yield f"{folder}/Album", render(g, album=True)


def table():
    out = []
    for i, nb in enumerate(NEIGHBOURS):
        folder = f"Checkpoint/Faces/N{i:02d}"
        entry = {k: nb[k] for k in ("name", "id", "apartment", "floor", "date", "reason")}
        name_en, doppel_names_en = ENGLISH_NAMES[i]
        entry.update(name_en=name_en, apartment_en=english_apartment(nb["apartment"]),
                     reason_en=ENGLISH_REASONS[nb["reason"]])
        entry["face"] = f"{folder}/Real"
        entry["doppels"] = []
        entry["night_doppels"] = []
        # The day's doubles, then the subtler ones that only the nights send, their faces numbered on.
        night_names_en = NIGHT_ENGLISH_NAMES[i]
        variants = [("doppels", dp, doppel_names_en[k]) for k, dp in enumerate(nb["doppels"])]
        variants += [("night_doppels", dp, night_names_en[k]) for k, dp in enumerate(nb["night_doppels"])]
        for k, (kind, dp, english_name) in enumerate(variants):
            d = {"face": f"{folder}/Doppel{k}", "tell": dp["tell"]}
            marks = tell_marks(nb["face"], dp["change"])
            if marks:
                d["marks"] = marks
            for key in OVERRIDES:
                if key in dp:
                    d[key] = dp[key]
            d["name_Doppel_en"] = english_name
            if "apartment" in dp:
                d["apartment_en"] = english_apartment(dp["apartment"])
            if "reason" in dp:
                d["reason_en"] = ENGLISH_REASONS[dp["reason"]]
            entry[kind].append(d)
        entry["doppel_Photos"] = [f"{folder}/Doppel0", f"{folder}/Album"]
        out.append(entry)
    return {"neighbors": out}


def write():
    if ART_OUT.exists():
        for old in ART_OUT.rglob("*.svg"):
            old.unlink()
    for rel, text in faces():
        target = ART_OUT / (rel + ".svg")
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")
    TABLE_OUT.parent.mkdir(parents=True, exist_ok=True)
    TABLE_OUT.write_text(json.dumps(table(), ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


# --- contact sheet through the game's renderer -------------------------------------------------

def neighbour_rows(first=0, count=None):
    """One row per neighbour: registered photo, doppelgangers, album photo."""
    rows = []
    for i, nb in list(enumerate(NEIGHBOURS))[first:first + (count or len(NEIGHBOURS))]:
        names = ["Real"] + [f"Doppel{k}" for k in range(len(nb["doppels"]) + len(nb["night_doppels"]))] + ["Album"]
        rows.append([ART_OUT / f"N{i:02d}" / f"{name}.svg" for name in names])
    return rows


def album_rows(per_row=6):
    files = [ART_OUT / f"N{i:02d}" / "Album.svg" for i in range(len(NEIGHBOURS))]
    return [files[k:k + per_row] for k in range(0, len(files), per_row)]


def contact_sheet(out_file, cell_w, rows):
    """Renders pictures with SDL2_image (what the game draws SVGs with) into one PNG, row by row."""
    import ctypes
    import ctypes.util
    sdl = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
    img = ctypes.CDLL(ctypes.util.find_library("SDL2_image") or "libSDL2_image-2.0.so.0")
    sdl.SDL_RWFromFile.restype = ctypes.c_void_p
    sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    img.IMG_LoadSizedSVG_RW.restype = ctypes.c_void_p
    img.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    sdl.SDL_CreateRGBSurfaceWithFormat.restype = ctypes.c_void_p
    sdl.SDL_CreateRGBSurfaceWithFormat.argtypes = [ctypes.c_uint32, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_uint32]
    sdl.SDL_UpperBlit.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    sdl.SDL_FillRect.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint32]
    sdl.SDL_FreeSurface.argtypes = [ctypes.c_void_p]
    sdl.SDL_SetSurfaceBlendMode.argtypes = [ctypes.c_void_p, ctypes.c_int]
    img.IMG_SavePNG.argtypes = [ctypes.c_void_p, ctypes.c_char_p]

    class Rect(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int)]

    cols = max(len(r) for r in rows)
    cell_h = cell_w * H // W
    pad = 8
    ARGB8888 = 0x16362004
    sheet = sdl.SDL_CreateRGBSurfaceWithFormat(0, cols * (cell_w + pad) + pad, len(rows) * (cell_h + pad) + pad, 32,
                                               ARGB8888)
    sdl.SDL_FillRect(sheet, None, 0xFF3A4256)   # the booth's muted blue, so pictures read as in the game
    for r, row in enumerate(rows):
        for c, file in enumerate(row):
            rw = sdl.SDL_RWFromFile(str(file).encode(), b"rb")
            surface = img.IMG_LoadSizedSVG_RW(rw, cell_w, cell_h)
            if not surface:
                sys.exit(f"cannot render {file}")
            sdl.SDL_SetSurfaceBlendMode(surface, 1)
            dst = Rect(pad + c * (cell_w + pad), pad + r * (cell_h + pad), cell_w, cell_h)
            sdl.SDL_UpperBlit(surface, None, sheet, ctypes.byref(dst))
            sdl.SDL_FreeSurface(surface)
    if img.IMG_SavePNG(sheet, str(out_file).encode()) != 0:
        sys.exit(f"cannot write {out_file}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sheet", help="write a contact sheet PNG here")
    parser.add_argument("--cell", type=int, default=200, help="width of one picture on the sheet")
    parser.add_argument("--rows", default="0:", help="neighbours on the sheet, as FIRST:END")
    parser.add_argument("--albums", action="store_true", help="put only the album photos on the sheet")
    args = parser.parse_args()
    write()
    if args.sheet:
        first, _, end = args.rows.partition(":")
        first = int(first or 0)
        count = int(end) - first if end else None
        rows = album_rows() if args.albums else neighbour_rows(first, count)
        contact_sheet(args.sheet, args.cell, rows)


if __name__ == "__main__":
    main()
