#!/usr/bin/env python3
"""Writes the art of the checkpoint game's day scene ("Game") into content/checkpoint/art/Game/: the
night street seen through the guard's window, the booth, the shutter, the desk with its papers, the
door panel, the views, the dialog box and the result screen. Run by hand after a change; commit the
output. One line weight and one palette for every drawing; screens are 1080 x 1920."""

import math
from pathlib import Path

OUT = Path(__file__).resolve().parent / "art" / "Game"
STROKE = 6
INK = "#161C29"

# Night: muted blues and greys; the desk: warm wood and paper under one lamp.
SKY_TOP, SKY_LOW = "#0E1424", "#22304A"
WALL, WALL_DARK, BRICK = "#2C3850", "#222C40", "#26314A"
METAL, METAL_LIGHT, METAL_DARK = "#4E586C", "#6C768A", "#353D4E"
BOOTH, BOOTH_DARK = "#262D3C", "#1C2230"
LAMP, LAMP_GLOW = "#FFD98A", "#F2B94B"
WOOD, WOOD_DARK, WOOD_LIGHT = "#6A4A33", "#553A28", "#80593C"
PAPER, PAPER_SHADE, PAPER_LINE = "#EFE4C8", "#DCCDA8", "#B9A57F"
RED, RED_DARK, GREEN, GREEN_DARK = "#C9463D", "#8E2C27", "#4F9A6B", "#2F6444"
ALARM = "#FF3B30"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            + (f"<defs>{defs}</defs>" if defs else "") + body + "</svg>\n")


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=STROKE, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    if fill.startswith("#") and len(fill) == 9:  # #RRGGBBAA: the alpha as its own attribute
        extra += f' fill-opacity="{int(fill[7:], 16) / 255:.2f}"'
        fill = fill[:7]
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}"{s}{extra}/>'


def circle(cx, cy, r, fill, stroke=None, sw=STROKE, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}{extra}/>'


def path(d, fill="none", stroke=None, sw=STROKE, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round" stroke-linejoin="round"' if stroke else ""
    return f'<path d="{d}" fill="{fill}"{s}{extra}/>'


def glow(cx, cy, r, color, alpha, rings=7):
    """A soft light as rings of falling opacity (the renderer draws gradient stops fully opaque)."""
    return "".join(circle(cx, cy, r * (rings - i) / rings, color, extra=f' fill-opacity="{alpha / rings:.3f}"')
                   for i in range(rings))


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def radial(id_, stops):
    s = "".join(f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="0.5" cy="0.5" r="0.5">{s}</radialGradient>'


def write(name, text):
    (OUT / f"{name}.svg").write_text(text, encoding="utf-8")


# --- the street behind the window (1080 x 960; the window shows x 90..990, y 190..910) ------------

def night():
    defs = (linear("sky", [(0, SKY_TOP, 1), (1, SKY_LOW, 1)])
            + linear("ground", [(0, "#1E2638", 1), (1, "#141A28", 1)]))
    b = [rect(0, 0, 1080, 960, "url(#sky)")]
    # A thin moon and far roofs with a few windows still awake.
    b.append(circle(250, 250, 46, "#D9DEE8", extra=' fill-opacity="0.85"'))
    b.append(circle(272, 236, 44, SKY_TOP))
    roofs = "M0 470 L0 360 L120 360 L120 320 L230 320 L230 380 L330 380 L330 300 L380 270 L430 300 L430 470 Z"
    b.append(path(roofs, fill="#182036"))
    for x, y, lit in [(30, 390, 1), (70, 420, 0), (150, 350, 0), (180, 400, 1), (260, 410, 0), (350, 330, 1), (390, 380, 0)]:
        b.append(rect(x, y, 22, 30, LAMP if lit else "#25304A", extra=' fill-opacity="0.8"' if lit else ""))
    # The building's front: brick wall, a ledge, the entrance door with its lamp.
    b.append(rect(430, 180, 650, 700, WALL))
    for row in range(0, 24):
        y = 190 + row * 30
        off = 0 if row % 2 else 40
        b.append(path(f"M430 {y} L1080 {y}", stroke=BRICK, sw=3))
        for x in range(440 + off, 1080, 80):
            b.append(path(f"M{x} {y} L{x} {y + 30}", stroke=BRICK, sw=3))
    b.append(rect(430, 170, 650, 26, METAL_DARK))
    # Door frame and door (x 740..930), number plate, handle.
    b.append(rect(722, 420, 226, 470, METAL_DARK, stroke=INK))
    b.append(rect(744, 446, 182, 444, "#3B3A46", stroke=INK))
    b.append(rect(764, 470, 142, 170, "#33323D", stroke=INK, sw=4))
    b.append(rect(764, 662, 142, 200, "#33323D", stroke=INK, sw=4))
    b.append(rect(782, 488, 106, 130, "#4A5A78", extra=' fill-opacity="0.5"'))
    b.append(circle(900, 700, 9, "#B9A57F", stroke=INK, sw=3))
    b.append(rect(810, 390, 50, 22, PAPER_SHADE, rx=4, stroke=INK, sw=3))
    b.append(glow(835, 360, 150, LAMP, 0.5))
    b.append(path("M815 340 L855 340 L848 362 L822 362 Z", fill=LAMP, stroke=INK, sw=4))
    # A dark window upstairs, one lit with a curtain half drawn.
    b.append(rect(520, 260, 120, 150, "#1A2236", stroke=INK))
    b.append(rect(960, 250, 100, 150, LAMP, stroke=INK, extra=' fill-opacity="0.7"'))
    b.append(path("M960 250 L1010 250 L990 400 L960 400 Z", fill="#7A4E3A"))
    # Street lamp on the left and its pool of light.
    b.append(glow(200, 560, 240, LAMP, 0.45))
    b.append(path("M200 900 L200 560", stroke="#2A3246", sw=14))
    b.append(path("M170 560 L230 560 L215 535 L185 535 Z", fill=LAMP, stroke=INK, sw=4))
    # Ground and a puddle that catches the lamp.
    b.append(rect(0, 880, 1080, 80, "url(#ground)"))
    b.append(path("M0 884 L1080 884", stroke="#2E3850", sw=4))
    b.append('<ellipse cx="260" cy="915" rx="120" ry="14" fill="#3A4B6A" fill-opacity="0.7"/>')
    b.append('<ellipse cx="250" cy="915" rx="40" ry="5" fill="#F2D89A" fill-opacity="0.5"/>')
    return svg(1080, 960, "".join(b), defs)


def booth():
    # The booth's inner wall with the window cut out (x 90..990, y 190..910), its frame and sill,
    # the shutter's housing above it and the unlit alarm lamp.
    defs = linear("wall", [(0, BOOTH, 1), (1, BOOTH_DARK, 1)])
    hole = "M0 0 L1080 0 L1080 960 L0 960 Z M90 190 L90 910 L990 910 L990 190 Z"
    b = [path(hole, fill="url(#wall)", extra=' fill-rule="evenodd"')]
    for x in range(0, 1080, 120):
        b.append(path(f"M{x} 0 L{x} 190", stroke="#20263A", sw=4))
    b.append(path("M80 180 L1000 180 L1000 920 L80 920 Z M90 190 L90 910 L990 910 L990 190 Z",
                  fill=METAL, extra=' fill-rule="evenodd"'))
    b.append(rect(84, 184, 912, 732, "none", stroke=INK, sw=8))
    # Housing of the roll-up shutter.
    b.append(rect(70, 120, 940, 70, METAL_DARK, rx=8, stroke=INK))
    for x in range(110, 1000, 110):
        b.append(circle(x, 155, 7, METAL_LIGHT))
    # Sill with the speaking grille.
    b.append(rect(50, 905, 980, 55, METAL_LIGHT, rx=6, stroke=INK))
    for i in range(9):
        b.append(circle(460 + i * 20, 932, 5, METAL_DARK))
    # Unlit alarm lamp (top left) and a calendar sheet (top right).
    b.append(rect(22, 40, 44, 24, METAL_DARK, rx=4, stroke=INK, sw=4))
    b.append(path("M14 66 Q44 -6 74 66 Z", fill="#5A2626", stroke=INK, sw=4))
    b.append(rect(1012, 20, 56, 84, PAPER_SHADE, rx=4, stroke=INK, sw=4))
    b.append(rect(1012, 20, 56, 22, RED_DARK, rx=4))
    return svg(1080, 960, "".join(b), defs)


def shutter():
    b = [rect(0, 0, 900, 720, METAL)]
    for y in range(0, 720, 48):
        b.append(rect(0, y, 900, 44, METAL_LIGHT, extra=' fill-opacity="0.55"'))
        b.append(path(f"M0 {y + 44} L900 {y + 44}", stroke=METAL_DARK, sw=4))
    b.append(rect(0, 680, 900, 40, METAL_DARK, stroke=INK, sw=4))
    b.append(rect(400, 690, 100, 18, METAL_LIGHT, rx=8, stroke=INK, sw=3))
    return svg(900, 720, "".join(b))


def patrol():
    # The arrest: two guards in long coats in front of the window, torch beams, a red-blue glow.
    b = [rect(0, 0, 900, 720, "#0F1422", extra=' fill-opacity="0.55"')]
    b.append(glow(150, 120, 340, ALARM, 0.7))
    b.append(glow(750, 120, 340, "#4C7DFF", 0.65))

    def guard(x, flip):
        s = -1 if flip else 1
        rim = "#55688F"
        g = [path(f"M{x - 95} 720 L{x - 80} 400 Q{x} 340 {x + 80} 400 L{x + 95} 720 Z", fill="#0A0D16", stroke=rim)]
        g.append(path(f"M{x} 380 L{x} 720", stroke="#1C2438", sw=4))
        for y in (450, 520, 590):
            g.append(circle(x + 14, y, 6, "#8C7A4A"))
        g.append(circle(x, 300, 62, "#0A0D16", stroke=rim))
        g.append(path(f"M{x - 80} 262 L{x + 80} 262 L{x + 62} 228 Q{x} 200 {x - 62} 228 Z", fill="#121829", stroke=INK))
        g.append(path(f"M{x - 90} 266 L{x + 90} 266", stroke="#2B3550", sw=10))
        g.append(circle(x, 242, 8, "#C9A24B"))
        # Torch and its beam.
        g.append(path(f"M{x + s * 70} 470 L{x + s * 130} 450", stroke="#1B2233", sw=22))
        g.append(path(f"M{x + s * 130} 440 L{x + s * 520} 340 L{x + s * 520} 600 L{x + s * 130} 462 Z",
                      fill="#FFF1C4", extra=' fill-opacity="0.16"'))
        return "".join(g)

    b.append(guard(250, False))
    b.append(guard(650, True))
    return svg(900, 720, "".join(b))


# --- the desk ----------------------------------------------------------------------------------

def wall_edge():
    # The booth's wall without its window: stretched across, it carries the wall past the booth to a
    # wider screen's sides.
    # Drawn at the booth's own size: pictures are rasterised keeping their shape, so a thin strip stretched
    # across a screen would be drawn enormous.
    return svg(1080, 960, rect(0, 0, 1080, 960, "url(#wall)"), linear("wall", [(0, BOOTH, 1), (1, BOOTH_DARK, 1)]))


def desk_edge():
    # The desk's wood with its dark front edge, stretched across the same way.
    return svg(1080, 960, rect(0, 0, 1080, 960, "url(#wood)") + rect(0, 0, 1080, 26, WOOD_DARK),
               linear("wood", [(0, WOOD_LIGHT, 1), (1, WOOD_DARK, 1)]))


def desk():
    defs = linear("wood", [(0, WOOD_LIGHT, 1), (1, WOOD_DARK, 1)])
    b = [rect(0, 0, 1080, 960, "url(#wood)")]
    for i, y in enumerate(range(40, 960, 70)):
        b.append(path(f"M0 {y} Q270 {y + (12 if i % 2 else -10)} 540 {y} T1080 {y}", stroke=WOOD_DARK, sw=3,
                      extra=' stroke-opacity="0.6"'))
    b.append(rect(0, 0, 1080, 26, WOOD_DARK))
    b.append(rect(40, 60, 1000, 520, "#3D4A3E", rx=18, stroke=INK))
    b.append(rect(56, 76, 968, 488, "none", rx=12, stroke="#56664F", sw=3))
    b.append(glow(300, 260, 520, LAMP, 0.3, rings=9))
    # The desk lamp: base, arm and shade at the top left.
    b.append('<ellipse cx="120" cy="112" rx="70" ry="22" fill="#2A2F3A" stroke="#161C29" stroke-width="6"/>')
    b.append(path("M120 108 L150 30", stroke="#2A2F3A", sw=14))
    b.append(path("M110 40 L200 14 L226 60 L150 80 Z", fill="#344C3E", stroke=INK))
    b.append('<ellipse cx="190" cy="66" rx="30" ry="10" fill="#FFE7A8"/>')
    # A pen and the ring of a cup.
    b.append(path("M900 500 L1010 440", stroke="#1F2838", sw=12))
    b.append(path("M1010 440 L1024 432", stroke="#C9A24B", sw=12))
    b.append('<circle cx="960" cy="140" r="56" fill="none" stroke="#4A3424" stroke-width="5" stroke-opacity="0.6"/>')
    # The door panel's plate.
    b.append(rect(30, 600, 1020, 340, "#3A4150", rx=22, stroke=INK))
    b.append(rect(50, 620, 980, 300, "#444D5E", rx=16))
    for x, y in [(60, 630), (1020, 630), (60, 910), (1020, 910)]:
        b.append(circle(x, y, 8, METAL_LIGHT))
    return svg(1080, 960, "".join(b), defs)


def plate(w, h, name, fill="#2A3142"):
    write(name, svg(w, h, rect(3, 3, w - 6, h - 6, fill, rx=16, stroke=INK)
                    + rect(12, 12, w - 24, h - 24, "none", rx=10, stroke=METAL_LIGHT, sw=3)))


def id_small():
    b = [rect(10, 14, 260, 160, "#00000055", rx=14)]
    b.append(rect(4, 4, 260, 160, PAPER, rx=14, stroke=INK))
    b.append(rect(4, 4, 260, 36, "#6E8BA8", rx=14))
    b.append(rect(22, 56, 76, 92, PAPER_SHADE, stroke=INK, sw=4))
    b.append(circle(60, 92, 18, PAPER_LINE))
    b.append(path("M36 140 Q60 108 84 140", fill=PAPER_LINE))
    for y in (68, 96, 124):
        b.append(path(f"M116 {y} L240 {y}", stroke=PAPER_LINE, sw=6))
    return svg(272, 180, "".join(b))


def request_small():
    b = [rect(14, 14, 270, 370, "#00000055", rx=6)]
    b.append(rect(4, 4, 270, 370, PAPER, rx=6, stroke=INK))
    b.append(rect(4, 4, 270, 46, "#8C6A4A", rx=6))
    b.append(rect(24, 70, 90, 110, PAPER_SHADE, stroke=INK, sw=4))
    for y in range(80, 360, 34):
        b.append(path(f"M{130 if y < 190 else 24} {y} L250 {y}", stroke=PAPER_LINE, sw=5))
    b.append(path("M200 4 L274 4 L274 60 Z", fill=PAPER_SHADE))
    return svg(288, 390, "".join(b))


def today_small():
    b = [rect(14, 18, 280, 400, "#00000055", rx=14)]
    b.append(rect(4, 12, 280, 400, "#8A6440", rx=14, stroke=INK))
    b.append(rect(24, 40, 240, 356, PAPER, rx=4, stroke=INK, sw=4))
    b.append(rect(94, 2, 100, 40, METAL_LIGHT, rx=8, stroke=INK, sw=4))
    for i, y in enumerate(range(80, 380, 40)):
        b.append(circle(48, y, 8, PAPER_LINE))
        b.append(path(f"M66 {y} L{240 if i % 2 else 210} {y}", stroke=PAPER_LINE, sw=6))
    return svg(296, 420, "".join(b))


def banded_paper(w, h, rx, shadow, band, band_h, seam_h):
    """A paper with its drop shadow (offset `shadow`) and a coloured band across its top, the band's
    lower corners squared by a strip `seam_h` high."""
    return [rect(shadow[0], shadow[1], w, h, "#00000066", rx=rx), rect(4, 4, w, h, PAPER, rx=rx, stroke=INK, sw=8),
            rect(4, 4, w, band_h, band, rx=rx), rect(4, 4 + band_h - seam_h, w, seam_h, band)]


def id_view():
    b = banded_paper(880, 540, 30, (16, 20), "#5F7E9E", 96, 30)
    b.append(rect(44, 138, 300, 370, PAPER_SHADE, rx=8, stroke=INK))
    for y in (220, 330, 440):
        b.append(path(f"M380 {y} L840 {y}", stroke=PAPER_LINE, sw=4))
    b.append(circle(790, 480, 46, "none", stroke="#A0574C", sw=5, extra=' stroke-opacity="0.5"'))
    return svg(900, 560, "".join(b))


def request_view():
    b = banded_paper(760, 1020, 10, (18, 22), "#8C6A4A", 110, 24)
    b.append(rect(48, 150, 260, 320, PAPER_SHADE, rx=6, stroke=INK))
    for y in (260, 370, 470):
        b.append(path(f"M340 {y} L720 {y}", stroke=PAPER_LINE, sw=4))
    for y in range(560, 900, 70):
        b.append(path(f"M48 {y} L720 {y}", stroke=PAPER_LINE, sw=4))
    b.append(path("M440 960 L720 960", stroke=INK, sw=3))
    return svg(780, 1040, "".join(b))


def stamp():
    red = "#B8322B"
    b = [circle(130, 130, 112, "none", stroke=red, sw=12), circle(130, 130, 88, "none", stroke=red, sw=4)]
    star = "M130 62 L147 110 L198 110 L157 140 L172 190 L130 160 L88 190 L103 140 L62 110 L113 110 Z"
    b.append(path(star, fill=red))
    return svg(260, 260, f'<g opacity="0.85">{"".join(b)}</g>')


def today_view():
    b = [rect(20, 30, 840, 1280, "#00000066", rx=26)]
    b.append(rect(4, 20, 840, 1280, "#8A6440", rx=26, stroke=INK, sw=8))
    b.append(rect(40, 70, 768, 1190, PAPER, rx=8, stroke=INK))
    b.append(rect(330, 4, 190, 70, METAL_LIGHT, rx=14, stroke=INK))
    b.append(path("M80 200 L768 200", stroke=PAPER_LINE, sw=5))
    return svg(860, 1320, "".join(b))


def today_row():
    return svg(700, 120, rect(0, 0, 700, 120, PAPER_SHADE, rx=10, extra=' fill-opacity="0.6"')
               + path("M130 110 L690 110", stroke=PAPER_LINE, sw=3))


def photo_frame():
    return svg(220, 270, rect(4, 4, 212, 262, PAPER_SHADE, rx=6, stroke=INK))


# --- door panel --------------------------------------------------------------------------------

def lock_button(name, unlock, state):
    base = GREEN if unlock else RED
    dark = GREEN_DARK if unlock else RED_DARK
    if state == "Disabled":
        base, dark = "#5B616D", "#41464F"
    pressed = state == "Pressed"
    top = 24 if pressed else 8
    b = [rect(6, 30, 228, 170, "#1A1F2A", rx=30)]
    b.append(rect(6, top, 228, 160, dark, rx=30, stroke=INK))
    b.append(rect(18, top + 8, 204, 130, base, rx=24))
    if pressed:
        b.append(rect(18, top + 8, 204, 130, "#FFFFFF", rx=24, extra=' fill-opacity="0.18"'))
    cx, cy = 120, top + 84
    icon = PAPER if state != "Disabled" else "#9BA0A8"
    b.append(rect(cx - 38, cy - 16, 76, 58, icon, rx=10, stroke=INK, sw=5))
    shackle = (f"M{cx - 24} {cy - 16} L{cx - 24} {cy - 36} Q{cx - 24} {cy - 64} {cx} {cy - 64} "
               f"Q{cx + 24} {cy - 64} {cx + 24} {cy - 36}")
    shackle += f" L{cx + 24} {cy - 28}" if unlock else f" L{cx + 24} {cy - 16}"
    if unlock:
        shackle = (f"M{cx - 24} {cy - 16} L{cx - 24} {cy - 44} Q{cx - 24} {cy - 72} {cx} {cy - 72} "
                   f"Q{cx + 24} {cy - 72} {cx + 24} {cy - 52}")
    b.append(path(shackle, stroke=icon, sw=12))
    b.append(circle(cx, cy + 10, 8, dark))
    if pressed:
        b.append(circle(200, top + 30, 10, "#FFF6C8"))
    write(name, svg(240, 206, "".join(b)))


def panic(on):
    defs = radial("lit", [(0, "#FFB4AE", 1), (0.6, ALARM, 1), (1, RED_DARK, 1)])
    b = [rect(4, 4, 272, 272, "#1E2330", rx=28, stroke=INK)]
    for i in range(-4, 8):
        x = i * 40
        b.append(path(f"M{x} 276 L{x + 60} 4 L{x + 80} 4 L{x + 20} 276 Z", fill="#E0B43A"))
    b.append(rect(4, 4, 272, 272, "none", rx=28, stroke=INK, sw=8))
    b.append(rect(34, 34, 212, 212, "#1E2330", rx=106))
    if on:
        b.append(circle(140, 140, 96, "url(#lit)", stroke=INK))
        b.append(circle(140, 140, 118, "none", stroke=ALARM, sw=8, extra=' stroke-opacity="0.6"'))
    else:
        b.append(circle(140, 150, 92, RED_DARK, stroke=INK))
        b.append(circle(140, 136, 86, RED, stroke=INK))
        b.append('<ellipse cx="118" cy="108" rx="30" ry="16" fill="#FFFFFF" fill-opacity="0.25"/>')
    return svg(280, 280, "".join(b), defs)


def alarm_glow():
    return svg(600, 600, glow(300, 300, 300, ALARM, 0.9, rings=9))


def alarm_lamp():
    return svg(120, 100, path("M10 96 Q60 -20 110 96 Z", fill=ALARM, stroke=INK, sw=5)
               + '<ellipse cx="44" cy="52" rx="14" ry="22" fill="#FFFFFF" fill-opacity="0.5"/>')


def vignette():
    # Red edges that fade toward the middle: nested frames of falling opacity.
    b = []
    for i in range(8):
        inset = i * 40
        frame = (f"M0 0 L1080 0 L1080 1920 L0 1920 Z M{inset + 40} {inset + 40} L{inset + 40} {1880 - inset} "
                 f"L{1040 - inset} {1880 - inset} L{1040 - inset} {inset + 40} Z")
        b.append(path(frame, fill=ALARM, extra=f' fill-rule="evenodd" fill-opacity="{0.09:.2f}"'))
    return svg(1080, 1920, "".join(b))


# --- dialog, buttons, result --------------------------------------------------------------------

def dialog_box():
    b = [rect(10, 18, 960, 320, "#00000070", rx=28)]
    b.append(rect(4, 4, 960, 320, "#1E2433", rx=28, stroke="#C9A24B", sw=6))
    b.append(rect(18, 18, 932, 292, "none", rx=20, stroke="#3A4356", sw=3))
    return svg(976, 340, "".join(b))


def button(name, fill, edge):
    write(name, svg(320, 120, rect(4, 14, 312, 102, "#00000055", rx=50) + rect(4, 4, 312, 102, fill, rx=50, stroke=INK)
                    + rect(18, 12, 284, 30, "#FFFFFF", rx=16, extra=' fill-opacity="0.15"')
                    + rect(4, 4, 312, 102, "none", rx=50, stroke=edge, sw=3)))


def close_button():
    return svg(110, 110, circle(55, 55, 50, RED_DARK, stroke=INK) + path("M35 35 L75 75 M75 35 L35 75", stroke=PAPER, sw=10))


def dimmer():
    return svg(64, 64, rect(0, 0, 64, 64, "#070A12", extra=' fill-opacity="0.72"'))


MEDAL_RAYS = 164  # the rays' tips (their round caps included) lie inside this radius
MEDAL_SIZE = 2 * MEDAL_RAYS


def result_panel():
    b = [rect(20, 30, 900, 1320, "#00000070", rx=36)]
    b.append(rect(4, 4, 900, 1320, PAPER, rx=36, stroke=INK, sw=8))
    b.append(rect(4, 4, 900, 170, "#2F3B55", rx=36))
    b.append(rect(4, 140, 900, 34, "#2F3B55"))
    for y in (330, 450, 570):
        b.append(path(f"M70 {y} L840 {y}", stroke=PAPER_LINE, sw=4))
    return svg(924, 1360, "".join(b))


def result_medal():
    # Its own picture, not part of the panel's, so the layout knows how far the rays reach and keeps
    # the grade's caption clear of them.
    c, r = MEDAL_SIZE / 2, MEDAL_RAYS - 18
    b = [circle(c, c, r, "#C9A24B", stroke=INK)]
    b.append(circle(c, c, r - 24, "none", stroke="#FFF1C4", sw=5))
    for a in range(0, 360, 30):
        x1, y1 = c + r * math.cos(math.radians(a)), c + r * math.sin(math.radians(a))
        x2 = c + (MEDAL_RAYS - 6) * math.cos(math.radians(a + 15))
        y2 = c + (MEDAL_RAYS - 6) * math.sin(math.radians(a + 15))
        b.append(path(f"M{x1:.0f} {y1:.0f} L{x2:.0f} {y2:.0f}", stroke="#C9A24B", sw=10))
    return svg(MEDAL_SIZE, MEDAL_SIZE, "".join(b))


def progress(name, fill):
    write(name, svg(700, 48, rect(2, 2, 696, 44, fill, rx=22, stroke=INK, sw=4)))


def hand():
    d = ("M60 150 L40 90 Q34 74 48 70 Q60 68 66 84 L74 104 L74 24 Q74 8 90 8 Q106 8 106 24 L106 80 "
         "Q122 74 132 88 Q146 84 152 98 Q166 96 168 114 L164 150 Q158 176 130 176 L88 176 Q70 176 60 150 Z")
    return svg(180, 184, path(d, fill=PAPER, stroke=INK))


def highlight(color):
    return svg(520, 640, rect(8, 8, 504, 624, "none", rx=24, stroke=color, sw=12)
               + rect(8, 8, 504, 624, color, rx=24, extra=' fill-opacity="0.12"'))


def error_panel():
    return svg(940, 900, rect(4, 4, 932, 892, "#1E2433", rx=30, stroke=RED, sw=8)
               + path("M470 90 L560 250 L380 250 Z", fill="#E0B43A", stroke=INK) + rect(462, 140, 16, 60, INK)
               + rect(462, 212, 16, 16, INK))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write("Night", night())
    write("Booth", booth())
    write("Shutter", shutter())
    write("Patrol", patrol())
    write("Desk", desk())
    write("WallEdge", wall_edge())
    write("DeskEdge", desk_edge())
    write("IdSmall", id_small())
    write("RequestSmall", request_small())
    write("TodaySmall", today_small())
    write("IdView", id_view())
    write("RequestView", request_view())
    write("Stamp", stamp())
    write("TodayView", today_view())
    write("TodayRow", today_row())
    write("PhotoFrame", photo_frame())
    for unlock, base in ((False, "Lock"), (True, "Unlock")):
        for state in ("Active", "Pressed", "Disabled"):
            lock_button(f"{base}{state}", unlock, state)
    write("PanicOff", panic(False))
    write("PanicOn", panic(True))
    write("AlarmGlow", alarm_glow())
    write("AlarmLamp", alarm_lamp())
    write("Vignette", vignette())
    write("DialogBox", dialog_box())
    button("ButtonWarm", "#C9A24B", "#F2D89A")
    button("ButtonDark", "#3A4356", "#6C768A")
    write("Close", close_button())
    write("Dimmer", dimmer())
    write("ResultPanel", result_panel())
    write("ResultMedal", result_medal())
    progress("ProgressTrack", "#3A4356")
    progress("ProgressFill", "#C9A24B")
    plate(300, 90, "Plate")
    write("Hand", hand())
    write("HighlightBlue", highlight("#4C8DFF"))
    write("HighlightRed", highlight(ALARM))
    write("ErrorPanel", error_panel())


if __name__ == "__main__":
    main()
