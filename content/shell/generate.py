#!/usr/bin/env python3
"""Writes the start-up shell's SVG art into content/shell/art/ (the build bakes <path>.svg to the resource
"<path>"). Run by hand after changing a drawing below; commit the output.

One stroke weight, one ink colour and a small calm palette for every picture. Glyphs on pictures (age
numbers, the language marks) are drawn as strokes, so no font is needed to show them."""

from pathlib import Path

OUT = Path(__file__).resolve().parent / "art"
STROKE = 6
INK = "#2F3A56"
CREAM = "#FFF6E6"
PEACH = "#FFE1C7"
ORANGE = "#FF8A3D"
ORANGE_DARK = "#D9662A"
NIGHT = "#26304F"
NIGHT_DEEP = "#1A2240"
LAMP = "#FFD56B"
TEAL = "#3FB8AF"
BERRY = "#E86A7C"
GREEN = "#6CC070"
SKY = "#7FB8F0"
WHITE = "#FFFFFF"
MIST = "#EEF1F7"


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'{body}</svg>\n')


def stroke(width=STROKE, color=INK):
    return f'stroke="{color}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"'


# Glyphs as stroke paths in a unit box (y down), scaled into place.
GLYPHS = {
    "1": ["M0.30,0.28 L0.55,0.10 L0.55,0.90"],
    "2": ["M0.22,0.30 C0.22,0.02 0.80,0.02 0.80,0.30 C0.80,0.52 0.24,0.66 0.22,0.90 L0.82,0.90"],
    "6": ["M0.74,0.14 C0.48,0.06 0.22,0.30 0.22,0.62",
          "M0.22,0.64 A0.28,0.26 0 1 0 0.78,0.64 A0.28,0.26 0 1 0 0.22,0.64"],
    "8": ["M0.28,0.29 A0.22,0.19 0 1 0 0.72,0.29 A0.22,0.19 0 1 0 0.28,0.29",
          "M0.24,0.69 A0.26,0.21 0 1 0 0.76,0.69 A0.26,0.21 0 1 0 0.24,0.69"],
    "+": ["M0.18,0.52 L0.82,0.52", "M0.50,0.22 L0.50,0.82"],
    "E": ["M0.76,0.12 L0.26,0.12 L0.26,0.88 L0.76,0.88", "M0.26,0.50 L0.66,0.50"],
    "N": ["M0.24,0.88 L0.24,0.12 L0.76,0.88 L0.76,0.12"],
    "中": ["M0.16,0.32 L0.84,0.32 L0.84,0.68 L0.16,0.68 Z", "M0.50,0.06 L0.50,0.94"],
}


def glyph(text, x, y, size, width, color, advance=0.72):
    """Draws `text` with its top-left corner at (x, y), each glyph `size` high."""
    parts = []
    for i, ch in enumerate(text):
        gx = x + i * size * advance
        for d in GLYPHS[ch]:
            parts.append(f'<path transform="translate({gx:.1f} {y:.1f}) scale({size})" d="{d}" fill="none" '
                         f'stroke="{color}" stroke-width="{width / size:.4f}" stroke-linecap="round" '
                         f'stroke-linejoin="round"/>')
    return "".join(parts)


def text_width(text, size, advance=0.72):
    return size * (advance * (len(text) - 1) + 1)


# --- project data ------------------------------------------------------------------------------------

def background():
    hills = (f'<path d="M0 1500 C240 1390 420 1420 600 1480 C780 1540 930 1470 1080 1420 L1080 1920 L0 1920 Z" '
             f'fill="#FFD3B0"/>'
             f'<path d="M0 1640 C200 1580 380 1610 560 1660 C760 1715 900 1650 1080 1610 L1080 1920 L0 1920 Z" '
             f'fill="#FFC39A"/>')
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{WHITE}" fill-opacity="0.55"/>'
                   for x, y, r in [(140, 260, 10), (930, 210, 14), (820, 420, 8), (210, 620, 7), (980, 760, 9),
                                   (90, 980, 12), (1000, 1180, 7), (160, 1300, 9)])
    notes = "".join(
        f'<g transform="translate({x} {y}) rotate({a})" fill="none" {stroke(8, "#F4B98A")}>'
        f'<path d="M0 0 L0 -70 L40 -82 L40 -12"/><ellipse cx="-12" cy="0" rx="14" ry="10" fill="#F4B98A"/>'
        f'<ellipse cx="28" cy="-12" rx="14" ry="10" fill="#F4B98A"/></g>'
        for x, y, a in [(860, 560, 12), (170, 820, -10), (900, 1290, 6)])
    body = (f'<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{CREAM}"/><stop offset="1" stop-color="{PEACH}"/></linearGradient></defs>'
            f'<rect width="1080" height="1920" fill="url(#sky)"/>{dots}{notes}{hills}')
    return svg(1080, 1920, body)


def icon():
    door = (f'<rect x="16" y="16" width="480" height="480" rx="110" fill="{NIGHT}" {stroke()}/>'
            f'<circle cx="386" cy="126" r="44" fill="{LAMP}"/>'
            f'<circle cx="366" cy="112" r="40" fill="{NIGHT}"/>'
            f'<path d="M150 460 L150 170 Q150 120 200 120 L312 120 Q362 120 362 170 L362 460 Z" fill="{ORANGE}" '
            f'{stroke(10)}/>'
            f'<rect x="186" y="160" width="140" height="110" rx="24" fill="{LAMP}" {stroke(8)}/>'
            f'<circle cx="326" cy="330" r="14" fill="{INK}"/>'
            f'<g fill="none" {stroke(12, WHITE)}><path d="M222 420 L222 320 L292 302 L292 400"/></g>'
            f'<ellipse cx="208" cy="420" rx="20" ry="15" fill="{WHITE}"/>'
            f'<ellipse cx="278" cy="400" rx="20" ry="15" fill="{WHITE}"/>'
            f'<rect x="110" y="456" width="292" height="20" rx="10" fill="{INK}"/>')
    return svg(512, 512, door)


# --- health notice -----------------------------------------------------------------------------------

def notice():
    body = (f'<rect x="8" y="20" width="904" height="872" rx="56" fill="#E9D8C4" {stroke()}/>'
            f'<rect x="8" y="8" width="904" height="864" rx="56" fill="{WHITE}" {stroke()}/>'
            f'<path d="M8 170 L8 64 Q8 8 64 8 L856 8 Q912 8 912 64 L912 170 Z" fill="{TEAL}" {stroke()}/>'
            f'<path d="M120 60 Q150 44 210 46" fill="none" {stroke(10, "#9FE0DA")}/>'
            f'<g transform="translate(460 640)" fill="none" {stroke(6, "#F0E4D6")}>'
            f'<path d="M-300 120 C-150 60 150 60 300 120"/></g>')
    return svg(920, 900, body)


# --- mode tiles --------------------------------------------------------------------------------------

def tile():
    # Drawn in white and greys: the tile's background colour tints it.
    body = (f'<rect x="8" y="22" width="464" height="690" rx="52" fill="#B8B8B8" {stroke()}/>'
            f'<rect x="8" y="8" width="464" height="684" rx="52" fill="{WHITE}" {stroke()}/>'
            f'<path d="M60 52 Q100 34 170 36" fill="none" {stroke(10, WHITE)} stroke-opacity="0.7"/>')
    return svg(480, 720, body)


def bean(x, y, color, cap=None, mouth="smile"):
    parts = [f'<g transform="translate({x} {y})">',
             f'<rect x="-44" y="-120" width="88" height="170" rx="44" fill="{color}" {stroke()}/>',
             f'<circle cx="-16" cy="-70" r="14" fill="{WHITE}" {stroke(4)}/>',
             f'<circle cx="16" cy="-70" r="14" fill="{WHITE}" {stroke(4)}/>',
             f'<circle cx="-13" cy="-68" r="6" fill="{INK}"/><circle cx="19" cy="-68" r="6" fill="{INK}"/>']
    if mouth == "smile":
        parts.append(f'<path d="M-14 -36 Q0 -22 14 -36" fill="none" {stroke(5)}/>')
    else:
        parts.append(f'<ellipse cx="0" cy="-32" rx="11" ry="14" fill="#7A2E3A" {stroke(4)}/>')
    if cap == "cap":
        parts.append(f'<path d="M-42 -112 Q0 -150 42 -112 L60 -108" fill="{BERRY}" {stroke(5)}/>')
    elif cap == "phones":
        parts.append(f'<path d="M-44 -80 Q-44 -136 0 -136 Q44 -136 44 -80" fill="none" {stroke(7)}/>'
                     f'<rect x="-56" y="-92" width="18" height="34" rx="8" fill="{TEAL}" {stroke(4)}/>'
                     f'<rect x="38" y="-92" width="18" height="34" rx="8" fill="{TEAL}" {stroke(4)}/>')
    parts.append("</g>")
    return "".join(parts)


def mode_mixer():
    notes = "".join(
        f'<g transform="translate({x} {y}) scale(0.8)" fill="none" {stroke(7, INK)}>'
        f'<path d="M0 0 L0 -50 L30 -58 L30 -8"/><ellipse cx="-9" cy="0" rx="11" ry="8" fill="{c}"/>'
        f'<ellipse cx="21" cy="-8" rx="11" ry="8" fill="{c}"/></g>'
        for x, y, c in [(70, 110, LAMP), (360, 90, BERRY), (300, 170, TEAL)])
    body = (f'<rect x="4" y="4" width="432" height="432" rx="40" fill="#FFF1D6" {stroke()}/>'
            f'<path d="M4 60 Q4 4 60 4 L110 4 Q90 150 40 250 L4 260 Z" fill="{BERRY}" {stroke()}/>'
            f'<path d="M436 60 Q436 4 380 4 L330 4 Q350 150 400 250 L436 260 Z" fill="{BERRY}" {stroke()}/>'
            f'<path d="M140 4 L300 4 L370 330 L70 330 Z" fill="#FFFFFF" fill-opacity="0.55"/>'
            f'{notes}'
            f'<rect x="30" y="330" width="380" height="60" rx="20" fill="{ORANGE}" {stroke()}/>'
            f'{bean(130, 322, GREEN, "cap")}{bean(220, 300, SKY, "phones", "sing")}{bean(310, 322, LAMP)}')
    return svg(440, 440, body)


def mode_door():
    stars = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{WHITE}" fill-opacity="0.8"/>'
                    for x, y, r in [(60, 60, 3), (120, 110, 2), (250, 40, 3), (400, 150, 2), (300, 90, 2)])
    body = (f'<defs><radialGradient id="glow" cx="0.5" cy="0.3" r="0.6">'
            f'<stop offset="0" stop-color="{LAMP}" stop-opacity="0.55"/>'
            f'<stop offset="1" stop-color="{LAMP}" stop-opacity="0"/></radialGradient></defs>'
            f'<rect x="4" y="4" width="432" height="432" rx="40" fill="{NIGHT_DEEP}" {stroke()}/>'
            f'{stars}<circle cx="370" cy="70" r="30" fill="#F3E9C6"/><circle cx="356" cy="60" r="28" '
            f'fill="{NIGHT_DEEP}"/>'
            f'<rect x="60" y="120" width="320" height="312" fill="#3A4770" {stroke()}/>'
            f'<path d="M60 160 L380 160 M60 230 L380 230 M60 300 L380 300 M60 370 L380 370" '
            f'{stroke(3, "#4A5888")}/>'
            f'<ellipse cx="220" cy="250" rx="190" ry="170" fill="url(#glow)"/>'
            f'<path d="M150 432 L150 232 Q150 200 182 200 L258 200 Q290 200 290 232 L290 432 Z" fill="#7A5236" '
            f'{stroke()}/>'
            f'<rect x="178" y="228" width="84" height="64" rx="12" fill="{LAMP}" {stroke(5)}/>'
            f'<path d="M220 228 L220 292 M178 260 L262 260" {stroke(4)}/>'
            f'<circle cx="270" cy="340" r="9" fill="{LAMP}" {stroke(4)}/>'
            f'<path d="M200 150 L240 150 L232 176 L208 176 Z" fill="{LAMP}" {stroke(5)}/>'
            f'<path d="M220 120 L220 150" {stroke(5)}/>'
            f'<rect x="120" y="420" width="200" height="16" rx="6" fill="#5A6690" {stroke(4)}/>')
    return svg(440, 440, body)


# --- shell buttons -----------------------------------------------------------------------------------

def round_button(fill, inner):
    return svg(160, 160, f'<circle cx="80" cy="86" r="70" fill="{INK}"/>'
                         f'<circle cx="80" cy="80" r="70" fill="{fill}" {stroke()}/>{inner}')


def button_reward():
    return round_button(BERRY, f'<rect x="42" y="70" width="76" height="56" rx="8" fill="{LAMP}" {stroke(5)}/>'
                               f'<rect x="36" y="54" width="88" height="24" rx="8" fill="{LAMP}" {stroke(5)}/>'
                               f'<path d="M80 54 L80 126" {stroke(8, BERRY)}/>'
                               f'<path d="M80 54 Q60 26 48 44 Q52 56 80 54 Q100 26 112 44 Q108 56 80 54" '
                               f'fill="{WHITE}" {stroke(5)}/>')


def button_moregame():
    cells = "".join(f'<rect x="{x}" y="{y}" width="30" height="30" rx="8" fill="{c}" {stroke(5)}/>'
                    for x, y, c in [(45, 45, LAMP), (85, 45, BERRY), (45, 85, SKY), (85, 85, GREEN)])
    return round_button(WHITE, cells)


def button_privacy():
    return round_button(TEAL, f'<path d="M80 36 L118 50 Q118 104 80 124 Q42 104 42 50 Z" fill="{WHITE}" '
                              f'{stroke(5)}/><path d="M62 80 L76 94 L100 66" fill="none" {stroke(8, TEAL)}/>')


def button_service():
    return round_button(SKY, f'<path d="M46 92 L46 78 Q46 42 80 42 Q114 42 114 78 L114 92" fill="none" '
                             f'{stroke(8)}/><rect x="36" y="80" width="22" height="36" rx="9" fill="{WHITE}" '
                             f'{stroke(5)}/><rect x="102" y="80" width="22" height="36" rx="9" fill="{WHITE}" '
                             f'{stroke(5)}/><path d="M113 116 Q110 128 90 128" fill="none" {stroke(5)}/>')


def button_exit():
    return round_button(WHITE, f'<path d="M58 58 A34 34 0 1 0 102 58" fill="none" {stroke(9, BERRY)}/>'
                               f'<path d="M80 38 L80 82" {stroke(9, BERRY)}/>')


def button_back():
    return round_button(WHITE, f'<path d="M92 46 L58 80 L92 114" fill="none" {stroke(12, ORANGE)}/>')


def button_play():
    return svg(220, 220, f'<circle cx="110" cy="118" r="96" fill="{ORANGE_DARK}" {stroke()}/>'
                         f'<circle cx="110" cy="110" r="96" fill="{ORANGE}" {stroke()}/>'
                         f'<path d="M88 68 L150 110 L88 152 Z" fill="{WHITE}" {stroke(6)}/>'
                         f'<path d="M52 80 Q62 50 92 40" fill="none" {stroke(10, "#FFC59A")}/>')


def button_lang(mark):
    size = 58
    x = 80 - text_width(mark, size) / 2
    bubble = (f'<path d="M30 40 Q30 22 48 22 L112 22 Q130 22 130 40 L130 100 Q130 118 112 118 L70 118 '
              f'L48 138 L52 118 L48 118 Q30 118 30 100 Z" fill="{WHITE}" {stroke(5)}/>')
    return round_button(TEAL, bubble + glyph(mark, x, 41, size, 8, INK))


def pill():
    return svg(300, 90, f'<rect x="4" y="10" width="292" height="76" rx="38" fill="{ORANGE_DARK}" {stroke(5)}/>'
                        f'<rect x="4" y="4" width="292" height="76" rx="38" fill="{LAMP}" {stroke(5)}/>')


# --- age badges and levels ---------------------------------------------------------------------------

AGE_COLOURS = {8: GREEN, 12: SKY, 16: ORANGE, 18: BERRY}


def age_badge(age):
    digits = str(age)
    size, advance = 66, 0.62
    x = 62 - text_width(digits, size, advance) / 2
    body = (f'<rect x="6" y="14" width="128" height="150" rx="24" fill="{INK}"/>'
            f'<rect x="6" y="6" width="128" height="150" rx="24" fill="{AGE_COLOURS[age]}" {stroke()}/>'
            f'<rect x="18" y="18" width="104" height="96" rx="16" fill="{WHITE}" {stroke(4)}/>'
            f'{glyph(digits, x, 33, size, 10, INK, advance)}'
            f'{glyph("+", 100, 20, 24, 6, INK)}'
            f'<path d="M34 136 L106 136" {stroke(8, WHITE)}/>')
    return svg(140, 170, body)


def level_button():
    return svg(160, 160, f'<rect x="6" y="16" width="148" height="138" rx="34" fill="{ORANGE_DARK}" {stroke()}/>'
                         f'<rect x="6" y="6" width="148" height="138" rx="34" fill="{LAMP}" {stroke()}/>'
                         f'<path d="M30 34 Q44 24 70 24" fill="none" {stroke(8, WHITE)}/>')


def lock():
    return svg(160, 160, f'<rect x="6" y="6" width="148" height="138" rx="34" fill="#8C93A8" {stroke()}/>'
                         f'<path d="M56 74 L56 58 Q56 34 80 34 Q104 34 104 58 L104 74" fill="none" '
                         f'{stroke(10, WHITE)}/><rect x="42" y="70" width="76" height="60" rx="12" '
                         f'fill="{LAMP}" {stroke(5)}/><circle cx="80" cy="96" r="8" fill="{INK}"/>'
                         f'<path d="M80 100 L80 114" {stroke(6)}/>')


def star(filled):
    """A level's star: a five-pointed star, gold when earned, an empty outline when not."""
    import math
    points = []
    for k in range(10):
        r = 44 if k % 2 == 0 else 19
        a = math.pi / 2 + k * math.pi / 5
        points.append(f"{50 + r * math.cos(a):.1f},{52 - r * math.sin(a):.1f}")
    fill = LAMP if filled else MIST
    return svg(100, 100, f'<polygon points="{" ".join(points)}" fill="{fill}" {stroke(5)}/>')


PICTURES = {
    "ProjectData/Doorbeat/background": background,
    "ProjectData/Doorbeat/icon": icon,
    "My/Health/notice": notice,
    "My/Mode/tile": tile,
    "My/Mode/mixer": mode_mixer,
    "My/Mode/door": mode_door,
    "My/Buttons/reward": button_reward,
    "My/Buttons/moregame": button_moregame,
    "My/Buttons/privacy": button_privacy,
    "My/Buttons/service": button_service,
    "My/Buttons/exit": button_exit,
    "My/Buttons/back": button_back,
    "My/Buttons/play": button_play,
    "My/Buttons/lang_zh": lambda: button_lang("中"),
    "My/Buttons/lang_en": lambda: button_lang("EN"),
    "My/Buttons/pill": pill,
    "My/Levels/level": level_button,
    "My/Levels/lock": lock,
    "My/Levels/star_on": lambda: star(True),
    "My/Levels/star_off": lambda: star(False),
    **{f"My/Textrues/{age}": (lambda a=age: age_badge(a)) for age in AGE_COLOURS},
}


def main():
    for path, draw in PICTURES.items():
        target = OUT / f"{path}.svg"
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(draw(), encoding="utf-8")
    print(f"wrote {len(PICTURES)} pictures to {OUT}")


if __name__ == "__main__":
    main()
