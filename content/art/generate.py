#!/usr/bin/env python3
"""Writes the mixer's SVG art into content/art/Themes/ and the theme and role tables into
resources/Themes/. Run by hand after changing the catalogue below or a loop sheet; commit the output.

Loop length, tempo and the sound path of every role come from the loop sheets in content/loops/, so
the tables, the pictures and the loops cannot drift apart."""

import json
import math
import shutil
from pathlib import Path, PurePosixPath

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
ART_OUT = HERE / "Themes"
TABLE_OUT = REPO / "resources" / "Themes"
LOOPS = REPO / "content" / "loops"

STROKE = 6  # one line weight for every drawing, in canvas units (the screen is 1080 x 1920)
SKIN_W, SKIN_H = 200, 500
PICTO = 160
EYE = 64

# --- catalogue ---------------------------------------------------------------------------------

# Role: (name, kind, glyph, flags). Flags: L locked, R reward, A animated, P pictograms from the
# "pictos" fallback folder, S skin as a single picture outside the variant's Anim folder.
THEMES = [
    {
        "id": "Garden", "name": "糖果花园", "hide": False, "word": "GARDEN", "body": "bean",
        "variants": {
            "Light": ("GardenLight", [
                ("Kick", "beat", "kick", "A"), ("Clap", "beat", "clap", ""), ("Shaker", "beat", "shaker", "S"),
                ("Chirp", "effect", "chirp", "AR"), ("Vinyl", "effect", "vinyl", ""),
                ("Bass", "melody", "bass", ""), ("Marimba", "melody", "marimba", "A"), ("Pad", "melody", "pad", "L"),
                ("Ooh", "voice", "ooh", "AP"), ("Chant", "voice", "chant", "L"),
            ]),
            "Dark": ("GardenDark", [
                ("Kick", "beat", "kick", "A"), ("Snare", "beat", "snare", ""), ("Hats", "beat", "hat", "S"),
                ("Firefly", "effect", "firefly", "A"), ("Wind", "effect", "wind", "R"),
                ("Bass", "melody", "bass", ""), ("Pluck", "melody", "pluck", "A"), ("Pad", "melody", "pad", "L"),
                ("Aah", "voice", "aah", "A"), ("Click", "voice", "click", "LS"),
            ]),
        },
    },
    {
        "id": "Ocean", "name": "海底派对", "hide": False, "word": "OCEAN", "body": "drop",
        "variants": {
            "Light": ("OceanLight", [
                ("Kick", "beat", "kick", "A"), ("Snare", "beat", "snare", ""), ("Hats", "beat", "hat", ""),
                ("Bubble", "effect", "bubble", "AS"), ("Riser", "effect", "riser", ""),
                ("Bass", "melody", "bass", "S"), ("Pluck", "melody", "pluck", "A"), ("Lead", "melody", "lead", "L"),
                ("Aah", "voice", "aah", "A"), ("Click", "voice", "click", "LR"),
            ]),
            "Dark": ("OceanDark", [
                ("Kick", "beat", "kick", "A"), ("Drum", "beat", "bongo", ""), ("Hats", "beat", "hat", "S"),
                ("Sonar", "effect", "sonar", "A"), ("Zap", "effect", "zap", ""),
                ("Bass", "melody", "bass", ""), ("Glow", "melody", "marimba", "A"), ("Pad", "melody", "pad", "L"),
                ("Ooh", "voice", "ooh", "AR"), ("Chant", "voice", "chant", "L"),
            ]),
        },
    },
    {
        "id": "Space", "name": "星际电台", "hide": False, "word": "SPACE", "body": "capsule",
        "lock_command": True,
        "variants": {
            "Light": ("SpaceLight", [
                ("Kick", "beat", "kick", "A"), ("Snare", "beat", "snare", ""), ("Perc", "beat", "block", "S"),
                ("Zap", "effect", "zap", "A"), ("Stab", "effect", "stab", "R"),
                ("Bass", "melody", "bass", ""), ("Arp", "melody", "arp", "A"), ("Pad", "melody", "pad", "L"),
                ("Robot", "voice", "robot", "A"), ("Ooh", "voice", "ooh", "LS"),
            ]),
            "Dark": ("SpaceDark", [
                ("Kick", "beat", "kick", "A"), ("Snare", "beat", "clap", ""), ("Hats", "beat", "hat", ""),
                ("Riser", "effect", "riser", "A"), ("Stab", "effect", "stab", "S"),
                ("Bass", "melody", "bass", ""), ("Lead", "melody", "lead", "AL"), ("Pad", "melody", "pad", ""),
                ("Aah", "voice", "aah", "AR"), ("Click", "voice", "click", "L"),
            ]),
        },
    },
    {
        "id": "SuperGlimbo", "name": "超级咕噜宝", "hide": True, "word": "GLIMBO", "body": "blob",
        "variants": {
            "Light": ("GlimboLight", [
                ("Kick", "beat", "kick", "A"), ("Clap", "beat", "clap", ""), ("Hats", "beat", "hat", ""),
                ("Bubble", "effect", "bubble", "A"), ("Vinyl", "effect", "vinyl", "S"),
                ("Bass", "melody", "bass", ""), ("Marimba", "melody", "marimba", "A"), ("Lead", "melody", "lead", "L"),
                ("Ooh", "voice", "ooh", "AR"), ("Click", "voice", "click", "LS"),
            ]),
            "Dark": ("GlimboDark", [
                ("Kick", "beat", "kick", "A"), ("Snare", "beat", "snare", ""), ("Shaker", "beat", "shaker", ""),
                ("Zap", "effect", "zap", "A"), ("Riser", "effect", "riser", "S"),
                ("Bass", "melody", "bass", ""), ("Bell", "melody", "bell", "AL"), ("Pad", "melody", "pad", ""),
                ("Chant", "voice", "chant", "AR"), ("Aah", "voice", "aah", "LS"),
            ]),
        },
    },
]

KIND_NOTE = {"beat": "节拍", "effect": "音效", "melody": "旋律", "voice": "人声"}
COMMAND_ROLE = {"Light": ("Moon", "moon", "Color(Dark)", "夜色"), "Dark": ("Sun", "sun", "Color(Light)", "白天")}
ANIM_FRAMES = {"beat": 6, "effect": 4, "melody": 6, "voice": 6}

# --- palettes ----------------------------------------------------------------------------------

KIND_COLOURS = {
    "Light": {"beat": ["#FF6B5B", "#FF9F43", "#FFC94D"], "effect": ["#A98BFF", "#5FCFC2"],
              "melody": ["#4FA3FF", "#47C27A", "#2EC4B6"], "voice": ["#FF7EB6", "#FFA8D2"]},
    "Dark": {"beat": ["#FF3D6E", "#FF7A29", "#FFB020"], "effect": ["#B45CFF", "#00E5C8"],
             "melody": ["#2F8BFF", "#1FE07A", "#00C2FF"], "voice": ["#FF4FD8", "#FF8AE2"]},
}

PALETTES = {
    ("Garden", "Light"): dict(top="#BFE8FF", bottom="#FFF6D8", ground="#8BD46E", ground2="#6CC25A",
                              accent="#FF8FB1", accent2="#FFD23F", ink="#3B2C4A", body="#FFE3C8"),
    ("Garden", "Dark"): dict(top="#0E1330", bottom="#2B1F4D", ground="#1D3B2E", ground2="#15291F",
                             accent="#FFE86B", accent2="#FF5FA2", ink="#0B0A14", body="#4A4E75"),
    ("Ocean", "Light"): dict(top="#A6ECFF", bottom="#2FB4E8", ground="#F7D9A0", ground2="#EFC37A",
                             accent="#FF8C69", accent2="#FFE066", ink="#123B5C", body="#D9F4FF"),
    ("Ocean", "Dark"): dict(top="#03243F", bottom="#00060F", ground="#0B2A3A", ground2="#061B26",
                            accent="#00FFD0", accent2="#FF4FD8", ink="#01080F", body="#1E3F5C"),
    ("Space", "Light"): dict(top="#FFD6E8", bottom="#8EC5FF", ground="#C9B6FF", ground2="#AA93F5",
                             accent="#FF6FB5", accent2="#FFD23F", ink="#2D2A5A", body="#F0F0FF"),
    ("Space", "Dark"): dict(top="#0A0620", bottom="#1A0B3D", ground="#241452", ground2="#160B38",
                            accent="#FF3CF0", accent2="#7CF9FF", ink="#05030F", body="#3A3466"),
    ("SuperGlimbo", "Light"): dict(top="#FFF0A8", bottom="#FFB6E1", ground="#9FE6A0", ground2="#7FD483",
                                   accent="#FF5FA2", accent2="#5FB8FF", ink="#4A2545", body="#C8F7C5"),
    ("SuperGlimbo", "Dark"): dict(top="#1A0E2A", bottom="#3A0F3F", ground="#25361F", ground2="#182414",
                                  accent="#B6FF5C", accent2="#FF5FA2", ink="#0C0610", body="#3B5C3A"),
}
GLOW = {"Garden": "#FFF36B", "Ocean": "#6BFFF0", "Space": "#7CF9FF", "SuperGlimbo": "#B6FF5C"}


def mix(a, b, t):
    """Blend two #RRGGBB colours."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02X}" for x, y in zip(ca, cb))


# --- SVG writer --------------------------------------------------------------------------------

class Svg:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs, self.parts = [], []
        self.ids = 0

    def add(self, text):
        self.parts.append(text)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        self.ids += 1
        name = f"g{self.ids}"
        s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
        self.defs.append(f'<linearGradient id="{name}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        return f"url(#{name})"

    def radial(self, stops):
        self.ids += 1
        name = f"g{self.ids}"
        s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
        self.defs.append(f'<radialGradient id="{name}" cx="0.5" cy="0.5" r="0.5">{s}</radialGradient>')
        return f"url(#{name})"

    def text(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">{defs}{"".join(self.parts)}</svg>\n')

    def save(self, path):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(self.text(), encoding="utf-8")


def style(fill="none", stroke=None, sw=STROKE, opacity=None):
    s = f' fill="{fill}"'
    if stroke:
        s += f' stroke="{stroke}" stroke-width="{sw:g}" stroke-linecap="round" stroke-linejoin="round"'
    if opacity is not None:
        s += f' opacity="{opacity:g}"'
    return s


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def circle(cx, cy, r, **k):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{style(**k)}/>'


def ellipse(cx, cy, rx, ry, **k):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}"{style(**k)}/>'


def rect(x, y, w, h, rx=0, **k):
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(rx)}"{style(**k)}/>'


def path(d, **k):
    return f'<path d="{d}"{style(**k)}/>'


def polygon(points, **k):
    return f'<polygon points="{" ".join(f"{f(x)},{f(y)}" for x, y in points)}"{style(**k)}/>'


def group(content, transform):
    return f'<g transform="{transform}">{"".join(content)}</g>'


# --- glyphs: icons drawn in a 100 x 100 box; `sw` keeps the line weight when the box is scaled ---

def glyph(name, ink, fill, hi, sw):
    s = dict(stroke=ink, sw=sw)
    g = []
    if name == "kick":
        g += [circle(50, 48, 34, fill=fill, **s), circle(50, 48, 16, fill=hi, **s),
              path("M24 78 L16 94 M76 78 L84 94", **s)]
    elif name == "snare":
        g += [rect(16, 40, 68, 40, 8, fill=fill, **s), ellipse(50, 40, 34, 10, fill=hi, **s),
              path("M22 8 L58 34 M78 8 L42 34", **s)]
    elif name == "clap":
        g += [rect(22, 30, 26, 52, 13, fill=fill, **s), rect(52, 30, 26, 52, 13, fill=hi, **s),
              path("M50 6 L50 18 M26 12 L32 22 M74 12 L68 22", **s)]
    elif name == "shaker":
        g += [ellipse(40, 38, 24, 28, fill=fill, **s), path("M52 60 L80 92", **s), circle(36, 30, 5, fill=hi),
              path("M70 12 L78 6 M74 26 L86 24", **s)]
    elif name == "hat":
        g += [ellipse(50, 30, 40, 9, fill=hi, **s), ellipse(50, 44, 40, 9, fill=fill, **s),
              path("M50 53 L50 92 M34 92 L66 92", **s)]
    elif name == "bongo":
        g += [rect(10, 36, 36, 50, 6, fill=fill, **s), rect(54, 28, 36, 58, 6, fill=hi, **s),
              ellipse(28, 36, 18, 6, fill=hi, **s), ellipse(72, 28, 18, 6, fill=fill, **s)]
    elif name == "block":
        g += [rect(16, 36, 68, 34, 10, fill=fill, **s), path("M30 53 L70 53", **s),
              path("M60 8 L78 30 M84 16 L72 32", **s)]
    elif name == "chirp":
        g += [ellipse(46, 56, 30, 24, fill=fill, **s), circle(66, 36, 16, fill=fill, **s),
              polygon([(80, 32), (96, 38), (80, 44)], fill=hi, **s), circle(68, 34, 3, fill=ink),
              path("M30 56 Q42 70 56 58", **s), path("M40 80 L36 94 M54 80 L54 94", **s)]
    elif name == "vinyl":
        g += [circle(50, 50, 40, fill=ink, **s), circle(50, 50, 28, stroke=fill, sw=sw * 0.5),
              circle(50, 50, 13, fill=fill, **s), circle(50, 50, 3, fill=ink)]
    elif name == "bubble":
        g += [circle(36, 62, 24, fill=fill, **s), circle(70, 36, 16, fill=hi, **s), circle(70, 78, 9, fill=fill, **s),
              path("M26 52 Q30 46 36 46", **s)]
    elif name == "riser":
        g += [path("M50 92 L50 14 M26 38 L50 12 L74 38", fill="none", **s),
              path("M14 84 Q26 70 38 84 M62 84 Q74 70 86 84", **s)]
    elif name == "zap":
        g += [polygon([(58, 6), (22, 56), (48, 56), (38, 94), (80, 40), (52, 40)], fill=fill, **s)]
    elif name == "stab":
        g += [rect(12, 52, 24, 38, 4, fill=fill, **s), rect(38, 34, 24, 56, 4, fill=hi, **s),
              rect(64, 16, 24, 74, 4, fill=fill, **s)]
    elif name == "wind":
        g += [path("M10 36 L62 36 Q80 36 80 22 Q80 10 68 10 Q58 10 58 20", **s),
              path("M10 58 L78 58 Q92 58 92 72 Q92 86 80 86 Q70 86 70 76", **s), path("M10 78 L44 78", **s)]
    elif name == "firefly":
        g += [circle(50, 62, 30, fill=hi, opacity=0.5), ellipse(50, 50, 14, 22, fill=fill, **s),
              ellipse(32, 36, 14, 8, fill="#FFFFFF", **s), ellipse(68, 36, 14, 8, fill="#FFFFFF", **s),
              circle(50, 70, 10, fill=hi, **s), path("M44 28 L38 14 M56 28 L62 14", **s)]
    elif name == "sonar":
        g += [circle(50, 50, 8, fill=fill, **s), path("M30 30 A28 28 0 0 0 30 70 M70 30 A28 28 0 0 1 70 70", **s),
              path("M16 16 A48 48 0 0 0 16 84 M84 16 A48 48 0 0 1 84 84", **s)]
    elif name == "bass":
        g += [path("M30 92 Q10 92 14 72 Q18 58 30 60 Q28 44 44 46 Q60 48 56 64 Q68 70 60 84 Q52 94 30 92 Z",
                   fill=fill, **s), path("M44 62 L82 10", **s), rect(76, 4, 14, 14, 3, fill=hi, **s),
              circle(36, 76, 6, fill=hi, **s)]
    elif name == "pluck":
        g += [path("M34 94 Q10 94 12 74 Q14 60 28 62 Q24 46 40 46 Q58 46 54 62 Q68 62 68 76 Q68 94 34 94 Z",
                   fill=fill, **s), circle(40, 74, 8, fill=ink), path("M44 60 L76 12", **s),
              path("M72 8 L84 16", **s)]
    elif name == "marimba":
        for i, h in enumerate([60, 52, 44, 36, 28]):
            g.append(rect(8 + i * 18, 50 - h / 2, 14, h, 4, fill=fill if i % 2 else hi, **s))
        g.append(path("M6 86 L94 86", **s))
    elif name == "bell":
        g += [path("M50 10 Q24 10 24 50 L16 76 L84 76 L76 50 Q76 10 50 10 Z", fill=fill, **s),
              circle(50, 84, 9, fill=hi, **s)]
    elif name == "pad":
        g += [path("M22 72 Q6 72 8 56 Q10 42 26 44 Q28 22 50 24 Q70 24 72 42 Q92 40 92 58 Q92 72 76 72 Z",
                   fill=fill, **s), path("M24 88 Q37 78 50 88 Q63 98 76 88", **s)]
    elif name == "lead":
        g += [rect(8, 38, 84, 36, 8, fill=fill, **s)]
        for i in range(6):
            g.append(rect(16 + i * 12, 44, 8, 18, 2, fill=hi))
        g.append(path("M86 38 L94 16", **s))
    elif name == "arp":
        for i in range(4):
            x, y = 14 + i * 22, 78 - i * 18
            g += [ellipse(x, y, 9, 7, fill=fill, **s), path(f"M{x + 8} {y} L{x + 8} {y - 26}", **s)]
    elif name == "ooh":
        g += [ellipse(50, 52, 24, 32, fill=ink, **s), ellipse(50, 52, 12, 18, fill=fill)]
    elif name == "aah":
        g += [path("M12 36 Q50 28 88 36 Q84 92 50 92 Q16 92 12 36 Z", fill=ink, **s),
              ellipse(50, 76, 20, 10, fill=fill), path("M22 40 L78 40", stroke="#FFFFFF", sw=sw)]
    elif name == "chant":
        for cx, cy, r in ((26, 40, 14), (74, 40, 14), (50, 72, 18)):
            g += [ellipse(cx, cy, r, r * 0.8, fill=ink, **s), ellipse(cx, cy + r * 0.3, r * 0.5, r * 0.3, fill=fill)]
    elif name == "robot":
        g += [rect(18, 28, 64, 56, 12, fill=fill, **s), path("M50 28 L50 12", **s), circle(50, 10, 6, fill=hi, **s),
              circle(36, 50, 7, fill=hi, **s), circle(64, 50, 7, fill=hi, **s), rect(32, 66, 36, 8, 3, fill=ink)]
    elif name == "click":
        g += [path("M10 56 Q30 34 50 46 Q70 34 90 56 Q70 80 50 76 Q30 80 10 56 Z", fill=fill, **s),
              path("M14 56 L86 56", **s), path("M78 14 L70 30 M92 30 L78 36 M56 8 L58 26", **s)]
    elif name == "moon":
        g += [path("M62 10 A40 40 0 1 0 90 62 A32 32 0 1 1 62 10 Z", fill=fill, **s),
              circle(80, 22, 4, fill=hi), circle(88, 40, 3, fill=hi)]
    elif name == "sun":
        g.append(circle(50, 50, 22, fill=fill, **s))
        for i in range(8):
            a = i * math.pi / 4
            g.append(path(f"M{f(50 + 32 * math.cos(a))} {f(50 + 32 * math.sin(a))} "
                          f"L{f(50 + 44 * math.cos(a))} {f(50 + 44 * math.sin(a))}", **s))
    else:
        raise ValueError(f"no glyph named {name}")
    return g


def placed_glyph(name, x, y, size, ink, fill, hi, rotate=0):
    scale = size / 100
    return group(glyph(name, ink, fill, hi, STROKE / scale),
                 f"translate({f(x)},{f(y)}) rotate({f(rotate)},{f(size / 2)},{f(size / 2)}) scale({scale:g})")


# --- word marks: the theme's word in a stroke alphabet (no fonts needed) -------------------------

LETTERS = {
    "A": "M4 57 L20 3 L36 57 M10 38 L30 38", "B": "M4 30 L20 30 A12 13.5 0 0 0 20 3 L4 3 L4 57 L22 57 A13 13.5 0 0 0 22 30",
    "C": "M36 12 A19 26 0 1 0 36 48", "D": "M4 3 L4 57 L14 57 A22 27 0 0 0 14 3 Z",
    "E": "M36 3 L4 3 L4 57 L36 57 M4 30 L28 30", "G": "M36 12 A19 26 0 1 0 38 38 L38 32 L24 32",
    "I": "M20 3 L20 57 M10 3 L30 3 M10 57 L30 57", "L": "M4 3 L4 57 L34 57",
    "M": "M4 57 L4 3 L20 36 L36 3 L36 57", "N": "M4 57 L4 3 L36 57 L36 3",
    "O": "M20 3 A17 27 0 1 0 20.1 3 Z", "P": "M4 57 L4 3 L22 3 A13 13.5 0 0 1 22 30 L4 30",
    "R": "M4 57 L4 3 L22 3 A13 13.5 0 0 1 22 30 L4 30 M20 30 L36 57",
    "S": "M34 10 C28 1 6 2 6 16 C6 30 34 28 34 43 C34 59 9 59 4 49", "U": "M4 3 L4 38 A16 19 0 0 0 36 38 L36 3",
}


def word_mark(word, cx, cy, height, fill, ink):
    scale = height / 60
    advance = 52 * scale
    x0 = cx - advance * len(word) / 2 + 6 * scale
    out = []
    for stroke_colour, weight in ((ink, STROKE * 4), (fill, STROKE * 2)):
        for i, letter in enumerate(word):
            out.append(group([path(LETTERS[letter], stroke=stroke_colour, sw=weight / scale)],
                             f"translate({f(x0 + i * advance)},{f(cy - height / 2)}) scale({scale:g})"))
    return out


# --- characters ----------------------------------------------------------------------------------

def body_outline(shape):
    """Path of the theme's shared character body in the 200 x 500 box (head near y 190)."""
    if shape == "bean":
        return "M100 96 C160 96 178 150 176 230 C174 330 190 420 150 464 L50 464 C10 420 26 330 24 230 C22 150 40 96 100 96 Z"
    if shape == "drop":
        return "M100 70 C126 130 180 180 180 300 C180 420 150 464 100 464 C50 464 20 420 20 300 C20 180 74 130 100 70 Z"
    if shape == "capsule":
        return "M100 104 C152 104 172 124 172 176 L172 420 C172 452 152 464 120 464 L80 464 C48 464 28 452 28 420 L28 176 C28 124 48 104 100 104 Z"
    if shape == "blob":
        return ("M100 100 C164 100 182 160 182 240 L182 440 Q164 468 146 440 Q128 468 110 440 Q92 468 74 440 "
                "Q56 468 38 440 Q22 468 18 440 L18 240 C18 160 36 100 100 100 Z")
    raise ValueError(shape)


def feet_and_extras(shape, ink, colour):
    out = [ellipse(62, 476, 26, 12, fill=mix(colour, ink, 0.35), stroke=ink),
           ellipse(138, 476, 26, 12, fill=mix(colour, ink, 0.35), stroke=ink)]
    if shape == "capsule":
        out = [path("M100 104 L100 62", stroke=ink), circle(100, 56, 12, fill=colour, stroke=ink)] + out
    if shape == "drop":
        out += [path("M20 300 Q0 320 10 350 Q24 336 24 320", fill=colour, stroke=ink),
                path("M180 300 Q200 320 190 350 Q176 336 176 320", fill=colour, stroke=ink)]
    return out


def skin_eyes(dark, glow, ink, look=0):
    out = []
    for x in (70, 130):
        if dark:
            out += [circle(x, 190, 30, fill=glow, opacity=0.35), circle(x, 190, 20, fill=glow, stroke=ink),
                    circle(x + look, 192, 7, fill=ink)]
        else:
            out += [circle(x, 190, 22, fill="#FFFFFF", stroke=ink), circle(x + 4 + look, 194, 9, fill=ink),
                    circle(x + 7 + look, 190, 3, fill="#FFFFFF")]
    return out


def accessory(kind, index, colour, ink, accent, frame, frames):
    """The kind's shape language: caps for beats, headphones for effects, mouths for voices."""
    out = []
    phase = frame / frames
    if kind == "beat":
        brim = mix(colour, ink, 0.3)
        if index == 0:   # baseball cap
            out += [path("M40 150 Q40 96 100 96 Q160 96 160 150 Z", fill=brim, stroke=ink),
                    path("M150 148 L196 156 L150 162", fill=brim, stroke=ink), circle(100, 100, 6, fill=accent)]
        elif index == 1:  # beanie with a pompom
            out += [path("M38 160 Q38 90 100 90 Q162 90 162 160 Z", fill=accent, stroke=ink),
                    rect(34, 146, 132, 22, 10, fill=brim, stroke=ink), circle(100, 82, 16, fill=brim, stroke=ink)]
        else:            # snapback turned round
            out += [path("M42 152 Q42 100 100 100 Q158 100 158 152 Z", fill=accent, stroke=ink),
                    path("M50 150 L4 158 L50 164", fill=accent, stroke=ink), rect(88, 112, 24, 16, 4, fill=brim)]
    elif kind == "effect":
        r = 8 + 14 * phase
        band = mix(colour, ink, 0.4)
        out += [path("M26 200 Q26 96 100 96 Q174 96 174 200", stroke=ink, sw=STROKE * 3),
                path("M26 200 Q26 96 100 96 Q174 96 174 200", stroke=band, sw=STROKE),
                rect(8, 170, 34, 60, 14, fill=accent, stroke=ink), rect(158, 170, 34, 60, 14, fill=accent, stroke=ink)]
        if frames > 1 or index % 2 == 0:
            out += [path(f"M{f(2 - r)} 176 Q{f(-8 - r)} 200 {f(2 - r)} 224", stroke=accent, opacity=1 - phase),
                    path(f"M{f(198 + r)} 176 Q{f(208 + r)} 200 {f(198 + r)} 224", stroke=accent, opacity=1 - phase)]
        if index % 2:
            out.append(rect(74, 70, 52, 20, 8, fill=accent, stroke=ink))  # visor clip
    elif kind == "voice":
        if index % 2 == 0:  # bow
            out += [polygon([(100, 110), (62, 88), (62, 132)], fill=accent, stroke=ink),
                    polygon([(100, 110), (138, 88), (138, 132)], fill=accent, stroke=ink), circle(100, 110, 10, fill=ink)]
        else:               # curl of hair
            out.append(path("M80 106 Q86 64 112 78 Q132 90 112 104", stroke=ink, sw=STROKE))
    return out


def mouth(kind, ink, accent, frame, frames, dark):
    if kind != "voice":
        return [path("M80 240 Q100 258 120 240", stroke=ink)]
    opening = 0.35 + 0.65 * (0.5 - 0.5 * math.cos(2 * math.pi * frame / frames)) if frames > 1 else 0.8
    h = 18 + 40 * opening
    inside = "#4A0F2A" if not dark else "#12020A"
    return [ellipse(100, 252, 40, h, fill=inside, stroke=ink),
            ellipse(100, 252 + h * 0.55, 22, h * 0.28, fill=accent),
            path(f"M72 {f(252 - h * 0.7)} L128 {f(252 - h * 0.7)}", stroke="#FFFFFF", sw=STROKE, opacity=0.9)]


def character(theme, mood, colour, kind, index, glyph_name, frame=0, frames=1):
    pal = PALETTES[(theme["id"], mood)]
    ink, accent, dark = pal["ink"], pal["accent"], mood == "Dark"
    glow = GLOW[theme["id"]]
    phase = frame / frames
    bob = -14 * math.sin(2 * math.pi * phase) if (kind == "beat" and frames > 1) else 0
    body_fill = mix(colour, "#000000", 0.25) if dark else colour
    belly = mix(body_fill, "#FFFFFF", 0.35 if not dark else 0.12)
    parts = feet_and_extras(theme["body"], ink, body_fill)
    parts.append(path(body_outline(theme["body"]), fill=body_fill, stroke=ink))
    parts.append(ellipse(100, 350, 56, 80, fill=belly))
    if index % 2:  # a second pattern tells two roles of one kind apart at a glance
        for y in (300, 340, 380):
            parts.append(path(f"M52 {y} Q100 {y + 14} 148 {y}", stroke=mix(body_fill, ink, 0.3), sw=STROKE))
    else:
        parts += [circle(64, 300, 9, fill=mix(body_fill, "#FFFFFF", 0.5)), circle(140, 330, 7, fill=mix(body_fill, "#FFFFFF", 0.5))]
    parts += skin_eyes(dark, glow, ink)
    parts += mouth(kind, ink, accent, frame, frames, dark)
    if not dark:
        parts += [ellipse(46, 236, 12, 7, fill="#FF8FA3", opacity=0.6), ellipse(154, 236, 12, 7, fill="#FF8FA3", opacity=0.6)]
    parts += accessory(kind, index, colour, ink, accent, frame, frames)

    # Held prop: instruments are big for melodies, small for the rest.
    prop_fill = mix(colour, "#FFFFFF", 0.3) if not dark else colour
    prop_hi = accent
    if kind == "melody":
        strum = 10 * math.sin(2 * math.pi * phase) if frames > 1 else 0
        parts += [path("M30 300 Q50 350 70 366", stroke=ink), path("M170 300 Q150 350 130 366", stroke=ink)]
        parts.append(placed_glyph(glyph_name, 34, 300, 132, ink, prop_fill, prop_hi, rotate=strum))
        if frames > 1:
            hand = 366 + 12 * math.sin(2 * math.pi * phase)
            parts.append(circle(130, hand, 11, fill=body_fill, stroke=ink))
    elif kind == "beat":
        parts += [path("M28 300 Q40 340 62 352", stroke=ink), path("M172 300 Q160 340 138 352", stroke=ink)]
        parts.append(placed_glyph(glyph_name, 50, 330, 100, ink, prop_fill, prop_hi))
    elif kind == "effect":
        parts.append(placed_glyph(glyph_name, 60, 330, 80, ink, prop_fill, prop_hi, rotate=8 * math.sin(2 * math.pi * phase)))
    else:
        note_y = 120 - 20 * phase if frames > 1 else 120
        parts.append(path(f"M168 {f(note_y)} L168 {f(note_y - 40)} L188 {f(note_y - 46)}", stroke=ink))
        parts.append(ellipse(160, note_y, 10, 8, fill=accent, stroke=ink))
    return [group(parts, f"translate(0,{f(bob)})")] if bob else parts


def default_body(theme, mood):
    pal = PALETTES[(theme["id"], mood)]
    ink, body = pal["ink"], pal["body"]
    svg = Svg(SKIN_W, SKIN_H)
    for part in feet_and_extras(theme["body"], ink, body):
        svg.add(part)
    svg.add(path(body_outline(theme["body"]), fill=body, stroke=ink))
    svg.add(ellipse(100, 350, 56, 80, fill=mix(body, "#FFFFFF", 0.4 if mood == "Light" else 0.1)))
    svg.add(path("M82 244 Q100 258 118 244", stroke=ink))
    return svg


def eye_picture(theme, mood, look, side):
    """Eye white with lids; the pupil is a separate object that the stage moves."""
    pal = PALETTES[(theme["id"], mood)]
    ink, body = pal["ink"], pal["body"]
    svg = Svg(EYE, EYE)
    c, r = EYE / 2, 24
    white = "#FFFFFF"
    if mood == "Dark":
        glow = GLOW[theme["id"]]
        svg.add(circle(c, c, 31, fill=svg.radial([(0, glow, 0.9), (0.6, glow, 0.35), (1, glow, 0)])))
        white = mix(glow, "#FFFFFF", 0.55)
    svg.add(circle(c, c, r, fill=white, stroke=ink))
    tilt = 8 if side == 1 else -8  # lids slant opposite ways on the two eyes

    def lid(left_deg, right_deg, top):
        """Lid bounded by the eye circle and a chord between two points given by their elevation."""
        a, b = math.radians(left_deg), math.radians(right_deg)
        x1, y1 = c - r * math.cos(a), c - r * math.sin(a)
        x2, y2 = c + r * math.cos(b), c - r * math.sin(b)
        over = 180 - left_deg - right_deg if top else 180 + left_deg + right_deg
        large = 1 if over > 180 else 0
        if top:
            return path(f"M{f(x1)} {f(y1)} A{r} {r} 0 {large} 1 {f(x2)} {f(y2)} Z", fill=body, stroke=ink)
        return path(f"M{f(x2)} {f(y2)} A{r} {r} 0 {large} 1 {f(x1)} {f(y1)} Z", fill=body, stroke=ink)

    if look == "Normal":
        svg.add(lid(25 + tilt, 25 - tilt, True))
    elif look == "Down":
        svg.add(lid(-5 + tilt, -5 - tilt, True))
    elif look == "Up":
        svg.add(lid(-35, -35, False))
    else:  # Open: wide, with a raised brow
        svg.add(path(f"M{c - 18} {c - r + 1 - tilt / 4} Q{c} {c - r - 5} {c + 18} {c - r + 1 + tilt / 4}",
                     stroke=ink, sw=STROKE))
    return svg


def pictogram(theme, mood, kind, index, glyph_name, in_use, command=False):
    pal = PALETTES[(theme["id"], mood)]
    ink, dark = pal["ink"], mood == "Dark"
    colour = pal["accent"] if command else KIND_COLOURS[mood][kind][index % len(KIND_COLOURS[mood][kind])]
    svg = Svg(PICTO, PICTO)
    if in_use:
        tile, edge, g_fill, g_hi = ("#2A2A3A", "#55556A", "#55556A", "#6A6A80") if dark else ("#DCDCE6", ink, "#B8B8C8", "#C8C8D6")
        svg.add(rect(8, 8, 144, 144, 32, fill=tile, stroke=edge))
        svg.add(placed_glyph(glyph_name, 30, 26, 100, edge if dark else "#8A8AA0", g_fill, g_hi))
        for i, h in enumerate((18, 30, 22)):  # "on stage" level bars
            svg.add(rect(104 + i * 12, 140 - h, 8, h, 3, fill=colour))
    else:
        if dark:
            svg.add(rect(8, 8, 144, 144, 32, fill=svg.linear([(0, "#1C1830", 1), (1, "#0C0A18", 1)]), stroke=colour))
            svg.add(placed_glyph(glyph_name, 30, 30, 100, colour, mix(colour, "#000000", 0.45), pal["accent2"]))
        else:
            svg.add(rect(8, 8, 144, 144, 32, fill=svg.linear([(0, mix(colour, "#FFFFFF", 0.45), 1), (1, colour, 1)]),
                         stroke=ink))
            svg.add(placed_glyph(glyph_name, 30, 30, 100, ink, "#FFFFFF", pal["accent2"]))
    return svg


# --- backgrounds, splash and icon ------------------------------------------------------------------

def scenery(svg, theme, mood, w, h, rich):
    pal = PALETTES[(theme["id"], mood)]
    ink, dark, tid = pal["ink"], mood == "Dark", theme["id"]
    svg.add(rect(0, 0, w, h, fill=svg.linear([(0, pal["top"], 1), (1, pal["bottom"], 1)])))
    glow = GLOW[tid]
    if tid == "Garden":
        svg.add(circle(860, 330, 110, fill=pal["accent2"] if not dark else "#F4F1C9", stroke=ink))
        if dark:
            svg.add(circle(905, 300, 95, fill=pal["top"]))
        svg.add(path(f"M0 1300 Q270 1180 540 1280 Q810 1380 1080 1240 L1080 {h} L0 {h} Z", fill=pal["ground2"], stroke=ink))
        svg.add(path(f"M0 1460 Q360 1360 700 1450 Q900 1500 1080 1420 L1080 {h} L0 {h} Z", fill=pal["ground"], stroke=ink))
        for i, (x, y) in enumerate([(120, 1500), (300, 1620), (520, 1540), (760, 1660), (960, 1520), (200, 1800), (880, 1800)]):
            petal = [pal["accent"], pal["accent2"], "#FFFFFF"][i % 3] if not dark else [pal["accent2"], "#8C7BFF", glow][i % 3]
            svg.add(path(f"M{x} {y + 30} L{x} {y + 110}", stroke=ink))
            for k in range(5):
                a = k * 2 * math.pi / 5
                svg.add(circle(x + 22 * math.cos(a), y + 22 * math.sin(a), 18, fill=petal, stroke=ink))
            svg.add(circle(x, y, 14, fill=pal["accent2"] if not dark else glow, stroke=ink))
        if dark:
            for i in range(26):
                x, y = (i * 397) % 1040 + 20, 500 + (i * 613) % 1300
                svg.add(circle(x, y, 26, fill=svg.radial([(0, glow, 0.8), (1, glow, 0)])))
                svg.add(circle(x, y, 5, fill=glow))
        else:
            for x, y in ((180, 260), (520, 420)):
                svg.add(path(f"M{x} {y} q40 -60 100 -20 q50 -40 90 10 q40 0 30 40 l-230 0 q-30 -20 10 -30 Z", fill="#FFFFFF", stroke=ink))
    elif tid == "Ocean":
        for i in range(5):
            x = 100 + i * 230
            svg.add(polygon([(x, 0), (x + 90, 0), (x + 240, 1400), (x + 120, 1400)], fill=glow if dark else "#FFFFFF",
                            opacity=0.06 if dark else 0.18))
        svg.add(path(f"M0 1560 Q270 1500 540 1560 Q810 1620 1080 1540 L1080 {h} L0 {h} Z", fill=pal["ground"], stroke=ink))
        for x in (90, 260, 840, 990):
            svg.add(path(f"M{x} 1620 Q{x - 40} 1500 {x} 1400 Q{x + 40} 1300 {x} 1200", stroke=pal["ground2"] if not dark else "#1FE07A",
                         sw=STROKE * 3))
        for i in range(22):
            x, y, r = (i * 331) % 1000 + 40, 300 + (i * 547) % 1200, 10 + (i * 7) % 22
            svg.add(circle(x, y, r, fill="#FFFFFF" if not dark else glow, stroke=ink if not dark else None,
                           opacity=0.55 if not dark else 0.35))
        if dark:
            for x, y, c in ((220, 700, pal["accent"]), (840, 520, pal["accent2"]), (700, 1100, pal["accent"])):
                svg.add(circle(x, y, 120, fill=svg.radial([(0, c, 0.5), (1, c, 0)])))
                svg.add(path(f"M{x - 60} {y} Q{x - 60} {y - 70} {x} {y - 70} Q{x + 60} {y - 70} {x + 60} {y} Z", fill=c, stroke=ink))
                for k in range(4):
                    svg.add(path(f"M{x - 45 + k * 30} {y} q-12 40 0 80 q12 40 0 80", stroke=c))
        else:
            for x, y in ((300, 1700), (760, 1760)):
                svg.add(path(f"M{x} {y} l40 -70 l40 70 l-30 -20 l-10 40 l-10 -40 Z", fill=pal["accent"], stroke=ink))
    elif tid == "Space":
        for i in range(60):
            x, y = (i * 283) % 1060 + 10, (i * 419) % 1900 + 10
            r = 3 + (i % 3) * 2
            svg.add(circle(x, y, r, fill="#FFFFFF" if dark else pal["accent2"], opacity=0.9 if dark else 0.6))
        svg.add(circle(820, 420, 140, fill=pal["accent"] if not dark else svg.linear([(0, pal["accent"], 1), (1, "#5B1E9E", 1)]), stroke=ink))
        svg.add(ellipse(820, 420, 240, 44, stroke=ink, sw=STROKE * 3))
        svg.add(ellipse(820, 420, 240, 44, stroke=pal["accent2"], sw=STROKE))
        svg.add(circle(180, 900, 70, fill=pal["ground2"], stroke=ink))
        svg.add(path(f"M0 1500 Q540 1380 1080 1500 L1080 {h} L0 {h} Z", fill=pal["ground"], stroke=ink))
        for x, y, r in ((200, 1640, 50), (620, 1580, 36), (880, 1740, 60)):
            svg.add(ellipse(x, y, r, r * 0.45, fill=pal["ground2"], stroke=ink))
        if dark:
            svg.add(circle(540, 1000, 520, fill=svg.radial([(0, pal["accent"], 0.18), (1, pal["accent"], 0)])))
    else:  # SuperGlimbo
        for i in range(9):
            svg.add(polygon([(i * 240 - 400, 0), (i * 240 - 280, 0), (i * 240 + 200, h), (i * 240 + 80, h)],
                            fill=pal["accent"] if not dark else pal["accent2"], opacity=0.18 if not dark else 0.1))
        # Both lollipops stand below the theme's word, which the splash and the stage show at the top.
        for cx, cy, r in ((170, 730, 100), (880, 790, 90)):
            svg.add(path(f"M{cx} {cy + r} L{cx} {cy + r + 360}", stroke=ink, sw=STROKE * 3))
            svg.add(circle(cx, cy, r, fill=pal["accent2"] if not dark else pal["accent"], stroke=ink))
            spiral = " ".join(f"L{f(cx + (t / 40) * r * math.cos(t / 4))} {f(cy + (t / 40) * r * math.sin(t / 4))}" for t in range(1, 40))
            svg.add(path(f"M{cx} {cy} {spiral}", stroke="#FFFFFF" if not dark else ink, sw=STROKE * 2))
        svg.add(path(f"M0 1500 Q180 1440 360 1500 Q540 1560 720 1500 Q900 1440 1080 1500 L1080 {h} L0 {h} Z",
                     fill=pal["ground"], stroke=ink))
        for i in range(30):
            x, y = (i * 353) % 1040 + 20, 1560 + (i * 211) % 340
            svg.add(circle(x, y, 10, fill=[pal["accent"], pal["accent2"], "#FFFFFF"][i % 3] if not dark else GLOW[tid], opacity=0.8))
    if rich:
        svg.add(rect(0, 0, w, h, fill=svg.linear([(0, "#000000", 0), (1, "#000000", 0.25 if dark else 0)])))


def background(theme, mood):
    svg = Svg(1080, 1920)
    scenery(svg, theme, mood, 1080, 1920, False)
    pal = PALETTES[(theme["id"], mood)]
    for part in word_mark(theme["word"], 540, 300, 80, pal["accent"] if mood == "Light" else GLOW[theme["id"]], pal["ink"]):
        svg.add(part)
    return svg


def splash(theme, mood, roles):
    svg = Svg(1080, 1920)
    scenery(svg, theme, mood, 1080, 1920, True)
    pal = PALETTES[(theme["id"], mood)]
    halo = pal["accent"] if mood == "Light" else GLOW[theme["id"]]
    svg.add(circle(540, 520, 330, fill=svg.radial([(0, halo, 0.55), (1, halo, 0)])))
    for part in word_mark(theme["word"], 540, 520, 150, halo, pal["ink"]):
        svg.add(part)
    picks = [r for r in roles if r[1] in ("beat", "melody", "voice")]
    picks = [next(r for r in picks if r[1] == k) for k in ("beat", "melody", "voice")]
    for (x, y, s), (name, kind, glyph_name, _flags) in zip(((120, 1000, 1.2), (420, 900, 1.35), (720, 1000, 1.2)), picks):
        colour = KIND_COLOURS[mood][kind][0]
        svg.add(group(character(theme, mood, colour, kind, 0, glyph_name), f"translate({x},{y}) scale({s})"))
    return svg


def theme_icon(theme, mood):
    svg = Svg(256, 256)
    pal = PALETTES[(theme["id"], mood)]
    ink = pal["ink"]
    svg.add(rect(8, 8, 240, 240, 48, fill=svg.linear([(0, pal["top"], 1), (1, pal["bottom"], 1)]), stroke=ink))
    emblem = {"Garden": "pad", "Ocean": "bubble", "Space": "robot", "SuperGlimbo": "ooh"}[theme["id"]]
    if theme["id"] == "Garden":
        for k in range(6):
            a = k * math.pi / 3
            svg.add(circle(128 + 46 * math.cos(a), 128 + 46 * math.sin(a), 34, fill=pal["accent"], stroke=ink))
        svg.add(circle(128, 128, 30, fill=pal["accent2"], stroke=ink))
    elif theme["id"] == "Space":
        svg.add(circle(128, 128, 62, fill=pal["accent"], stroke=ink))
        svg.add(ellipse(128, 128, 104, 24, stroke=ink, sw=STROKE * 3))
        svg.add(ellipse(128, 128, 104, 24, stroke=pal["accent2"], sw=STROKE))
    else:
        svg.add(placed_glyph(emblem, 48, 48, 160, ink, pal["accent"], pal["accent2"]))
    return svg


BONUS_SIZE = 900
BONUS_FRAMES = 6


def bonus_scene(theme, mood, dancers, frame, frames=BONUS_FRAMES):
    """A secret combo's reward: the combo's characters dancing in a lit card of the theme's colours."""
    pal = PALETTES[(theme["id"], mood)]
    ink, dark = pal["ink"], mood == "Dark"
    halo = pal["accent"] if not dark else GLOW[theme["id"]]
    phase = frame / frames
    size = BONUS_SIZE
    svg = Svg(size, size)
    svg.add(rect(10, 10, size - 20, size - 20, 60, fill=svg.linear([(0, pal["top"], 1), (1, pal["bottom"], 1)]),
                 stroke=ink, sw=STROKE * 2))
    # Rays turning around the middle, one ray's width per cycle, so the loop of frames runs on without a seam.
    for k in range(12):
        a = (k + phase * 2) * math.pi / 6
        x1, y1 = 450 + 520 * math.cos(a - 0.09), 430 + 520 * math.sin(a - 0.09)
        x2, y2 = 450 + 520 * math.cos(a + 0.09), 430 + 520 * math.sin(a + 0.09)
        svg.add(polygon([(450, 430), (x1, y1), (x2, y2)], fill=halo, opacity=0.16 if not dark else 0.12))
    svg.add(circle(450, 430, 300, fill=svg.radial([(0, halo, 0.6), (1, halo, 0)])))
    svg.add(path("M30 700 Q450 610 870 700 L870 850 Q870 880 840 880 L60 880 Q30 880 30 850 Z",
                 fill=pal["ground"], stroke=ink))
    # Confetti falling one step per frame and wrapping to the top.
    for i in range(28):
        x = 60 + (i * 263) % 780
        y = 60 + ((i * 157) % 640 + phase * 640 / 2 * (1 + i % 2)) % 640
        colour = [pal["accent"], pal["accent2"], "#FFFFFF", halo][i % 4]
        turn = (i * 40 + phase * 360) % 360
        svg.add(group([rect(-9, -5, 18, 10, 3, fill=colour, stroke=ink, sw=2)], f"translate({f(x)},{f(y)}) rotate({f(turn)})"))
    # The dancers hop in turn, each half a cycle after the last, and sway.
    count = len(dancers)
    for n, (kind, index, glyph_name, colour) in enumerate(dancers):
        x = 450 + (n - (count - 1) / 2) * 250 - 80
        hop = 40 * max(0.0, math.sin(2 * math.pi * (phase + n / count)))
        sway = 6 * math.sin(2 * math.pi * (phase + n / count))
        parts = character(theme, mood, colour, kind, index, glyph_name, frame % ANIM_FRAMES[kind], ANIM_FRAMES[kind])
        svg.add(group(parts, f"translate({f(x)},{f(300 - hop)}) scale(0.8) rotate({f(sway)},100,480)"))
    svg.add(ellipse(450, 120, 200, 56, fill=pal["accent2"] if not dark else pal["accent"], stroke=ink, sw=STROKE))
    for part in word_mark("BONUS", 450, 120, 60, "#FFFFFF", ink):
        svg.add(part)
    return svg


# --- output ---------------------------------------------------------------------------------------

def read_sheet(folder):
    sheet = json.loads((LOOPS / f"{folder.replace('Glimbo', 'Glimbo')}.json").read_text(encoding="utf-8"))
    gap = sheet["bars"] * sheet.get("beats_per_bar", 4) * 60 / sheet["tempo"]
    return sheet, gap


def frame_interval(sheet, frames, kind):
    beats_per_cycle = 2 if kind == "voice" else 1
    return round(60 / sheet["tempo"] * beats_per_cycle / frames, 4)


def number(v):
    return f"{v:.4f}".rstrip("0").rstrip(".")


def build():
    if ART_OUT.exists():
        shutil.rmtree(ART_OUT)
    theme_rows = ["ID,Name,IsHide,Light,Dark,RoleScale,RoleOffset,LightRhythmGap,DarkRhythmGap,LightPanelColor,DarkPanelColor"]
    role_rows = ["Theme,Name,SpritePath,ASoundPath,Note,IsLocked,HasAnim,Command,Scale,Offset,IsReward,IsNativeImg,FrameInterval"]
    gaps = {}
    for theme in THEMES:
        for mood in ("Light", "Dark"):
            folder, roles = theme["variants"][mood]
            sheet, gap = read_sheet(folder)
            if sheet["variant"] != folder:
                raise SystemExit(f"{folder}.json names variant {sheet['variant']}")
            gaps[mood] = gap
            sounds = {r["name"]: r["sound"] for r in sheet["roles"]}
            if set(sounds) != {r[0] for r in roles}:
                raise SystemExit(f"{folder}: the loop sheet's roles {sorted(sounds)} differ from the catalogue's")
            base = ART_OUT / folder
            background(theme, mood).save(base / "UI" / "background.svg")
            splash(theme, mood, roles).save(base / "UI" / "splash.svg")
            theme_icon(theme, mood).save(base / "UI" / "ThemeIcon.svg")
            default_body(theme, mood).save(base / "Sprites" / "polo" / "Body.svg")
            for look in ("Down", "Normal", "Open", "Up"):
                for side in (1, 2):
                    eye_picture(theme, mood, look, side).save(base / "Sprites" / "polo" / f"Eye{look}_{side}.svg")
            # One theme names its pictogram pair _1/_2 so both lookups are in use; the rest use _0/_1.
            pair = ("_1", "_2") if theme["id"] == "Ocean" else ("_0", "_1")
            kind_count = {}
            looks = {}
            for name, kind, glyph_name, flags in roles:
                index = kind_count.get(kind, 0)
                kind_count[kind] = index + 1
                colour = KIND_COLOURS[mood][kind][index % len(KIND_COLOURS[mood][kind])]
                looks[name] = (kind, index, glyph_name, colour)
                if "P" in flags:
                    pictos = [(base / "Sprites" / "pictos" / f"{name}_0.svg"), (base / "Sprites" / "pictos" / f"{name}_1.svg")]
                else:
                    pictos = [base / "Sprites" / "picto" / f"{name}{pair[0]}.svg", base / "Sprites" / "picto" / f"{name}{pair[1]}.svg"]
                pictogram(theme, mood, kind, index, glyph_name, False).save(pictos[0])
                pictogram(theme, mood, kind, index, glyph_name, True).save(pictos[1])
                animated = "A" in flags
                interval = 0.0
                if animated:
                    frames = ANIM_FRAMES[kind]
                    interval = frame_interval(sheet, frames, kind)
                    for frame in range(frames):
                        svg = Svg(SKIN_W, SKIN_H)
                        for part in character(theme, mood, colour, kind, index, glyph_name, frame, frames):
                            svg.add(part)
                        svg.save(base / "Anim" / name / f"frame_{frame:02d}.svg")
                    sprite = f"./{name}"
                else:
                    svg = Svg(SKIN_W, SKIN_H)
                    for part in character(theme, mood, colour, kind, index, glyph_name):
                        svg.add(part)
                    if "S" in flags:
                        svg.save(base / "Skins" / f"{name}.svg")
                        sprite = f"{folder}/Skins/{name}"
                    else:
                        svg.save(base / "Anim" / name / "Body.svg")
                        sprite = f"./{name}"
                role_rows.append(",".join([
                    folder, name, sprite, sounds[name], KIND_NOTE[kind], str("L" in flags).lower(),
                    str(animated).lower(), "NULL", "0-0", "0-0", str("R" in flags).lower(), "false", number(interval)]))
            # A combo's scene is the set of pictures beside its bonus loop: "./Bonus" plays with Bonus/.
            for combo in sheet.get("combos", []):
                scene = PurePosixPath(combo["bonus"]["sound"]).name
                dancers = [looks[name] for name in combo["roles"]]
                for frame in range(BONUS_FRAMES):
                    bonus_scene(theme, mood, dancers, frame).save(base / scene / f"frame_{frame:02d}.svg")
            cmd_name, cmd_glyph, cmd_text, cmd_note = COMMAND_ROLE[mood]
            pictogram(theme, mood, "effect", 0, cmd_glyph, False, command=True).save(base / "Sprites" / "picto" / f"{cmd_name}{pair[0]}.svg")
            pictogram(theme, mood, "effect", 0, cmd_glyph, True, command=True).save(base / "Sprites" / "picto" / f"{cmd_name}{pair[1]}.svg")
            locked = str(bool(theme.get("lock_command")) and mood == "Light").lower()
            role_rows.append(",".join([folder, cmd_name, "", "", cmd_note, locked, "false", cmd_text,
                                       "0-0", "0-0", "false", "false", "0"]))
        light, dark = theme["variants"]["Light"][0], theme["variants"]["Dark"][0]
        theme_rows.append(",".join([theme["id"], theme["name"], str(theme["hide"]).lower(), light, dark, "1-1", "0-0",
                                    number(gaps["Light"]), number(gaps["Dark"]), "White", "Black"]))
    TABLE_OUT.mkdir(parents=True, exist_ok=True)
    (TABLE_OUT / "theme.csv").write_text("\n".join(theme_rows) + "\n", encoding="utf-8")
    (TABLE_OUT / "role.csv").write_text("\n".join(role_rows) + "\n", encoding="utf-8")


if __name__ == "__main__":
    build()
