#!/usr/bin/env python3
"""Writes the art of the guard's desk tools and their views into content/checkpoint/art/Desk/: the
floor register, the telephone, the checklist, the album on the desk, the pause button and the reward
notes, and the views they open (the register's pages, the telephone, the clipboard, the pause card).
Run by hand after a change; commit the output. It draws with the day scene's line weight and palette
(content/checkpoint/game_art.py), so the desk reads as one piece."""

import math
from pathlib import Path

from game_art import (INK, METAL, METAL_DARK, METAL_LIGHT, PAPER, PAPER_LINE, PAPER_SHADE, RED, RED_DARK,
                      WOOD, WOOD_DARK, GREEN, circle, path, rect, svg)

OUT = Path(__file__).resolve().parent / "art" / "Desk"
FOLDER, FOLDER_DARK = "#5F7E9E", "#465F7A"  # the register's cloth cover, the day scene's ID blue
LEATHER, LEATHER_DARK = "#7A4E36", "#5A3826"
BAKELITE, BAKELITE_LIGHT = "#1F2431", "#3A4152"
SHADOW = "#00000066"


def write(name, text):
    (OUT / f"{name}.svg").write_text(text, encoding="utf-8")


# --- tools lying on the desk (150 x 110 each, their caption drawn by a label) ---------------------

def floor_tool():
    b = [rect(10, 16, 136, 90, SHADOW, rx=10)]
    b.append(rect(4, 8, 136, 90, FOLDER, rx=10, stroke=INK, sw=5))
    b.append(rect(4, 8, 26, 90, FOLDER_DARK, rx=8))
    for y in (30, 52, 74):  # page edges
        b.append(path(f"M128 {y} L142 {y}", stroke=PAPER, sw=4))
    b.append(rect(50, 26, 70, 34, PAPER, rx=4, stroke=INK, sw=3))
    return svg(150, 110, "".join(b))


def phone_tool():
    b = [rect(12, 50, 132, 56, SHADOW, rx=18)]
    b.append(path("M20 100 L36 46 Q40 38 50 38 L100 38 Q110 38 114 46 L130 100 Z", fill=BAKELITE,
                  stroke=INK, sw=5))
    b.append(circle(75, 72, 20, BAKELITE_LIGHT, stroke=INK, sw=3))
    b.append(circle(75, 72, 7, PAPER))
    b.append(path("M10 34 Q14 8 75 8 Q136 8 140 34 L120 40 Q112 24 75 24 Q38 24 30 40 Z", fill=BAKELITE,
                  stroke=INK, sw=5))
    return svg(150, 110, "".join(b))


def checklist_tool():
    b = [rect(30, 10, 96, 98, SHADOW, rx=8)]
    b.append(rect(24, 6, 96, 98, WOOD, rx=8, stroke=INK, sw=5))
    b.append(rect(34, 18, 76, 80, PAPER, rx=3))
    b.append(rect(52, 2, 40, 16, METAL_LIGHT, rx=4, stroke=INK, sw=3))
    for y in (36, 56, 76):
        b.append(rect(42, y - 6, 12, 12, "none", rx=2, stroke=INK, sw=3))
        b.append(path(f"M62 {y} L100 {y}", stroke=PAPER_LINE, sw=4))
    b.append(path("M42 36 L47 41 L56 28", stroke=RED, sw=4))
    return svg(150, 110, "".join(b))


def album_tool():
    b = [rect(14, 14, 128, 92, SHADOW, rx=8)]
    b.append(rect(8, 8, 128, 92, LEATHER, rx=8, stroke=INK, sw=5))
    b.append(rect(8, 8, 18, 92, LEATHER_DARK, rx=6))
    b.append(rect(52, 26, 60, 56, PAPER_SHADE, rx=3, stroke=INK, sw=3))
    b.append(circle(82, 48, 10, LEATHER_DARK))
    b.append(path("M60 78 Q82 56 104 78 Z", fill=LEATHER_DARK))
    return svg(150, 110, "".join(b))


def hint_tool():
    """The recognition hint: a magnifying glass over a face card, with the film badge of a video."""
    b = [rect(16, 20, 110, 84, SHADOW, rx=8)]
    b.append(rect(10, 14, 110, 84, PAPER, rx=8, stroke=INK, sw=5))
    b.append(circle(48, 48, 16, PAPER_SHADE, stroke=INK, sw=3))
    b.append(path("M26 90 Q48 60 70 90 Z", fill=PAPER_SHADE, stroke=INK, sw=3))
    b.append(path("M100 74 L136 104", stroke=INK, sw=14))
    b.append(path("M100 74 L136 104", stroke=LEATHER, sw=8))
    b.append(circle(86, 58, 28, "#BFD6E8", stroke=INK, sw=6, extra=' fill-opacity="0.5"'))
    b.append(circle(124, 22, 18, RED_DARK, stroke=INK, sw=3))
    b.append(path("M118 12 L134 22 L118 32 Z", fill=PAPER))
    return svg(150, 110, "".join(b))


def pause_button():
    b = [circle(48, 52, 42, SHADOW), circle(46, 46, 42, METAL, stroke=INK, sw=5)]
    b.append(rect(30, 26, 11, 40, PAPER, rx=3))
    b.append(rect(51, 26, 11, 40, PAPER, rx=3))
    return svg(96, 100, "".join(b))


def reward_note(name, accent):
    """A note pinned above the window: the wall's reward buttons (a film badge means a video)."""
    b = [rect(8, 10, 230, 78, SHADOW, rx=10)]
    b.append(rect(4, 4, 230, 78, PAPER, rx=10, stroke=INK, sw=4))
    b.append(circle(40, 43, 24, accent, stroke=INK, sw=3))
    b.append(path("M33 31 L53 43 L33 55 Z", fill=PAPER))
    b.append(circle(120, 4, 7, RED, stroke=INK, sw=2))
    write(name, svg(240, 92, "".join(b)))


def wall_note():
    """The revealed panels: a larger pinned sheet with ruled lines."""
    b = [rect(8, 10, 292, 200, SHADOW, rx=8)]
    b.append(rect(4, 4, 290, 198, PAPER, rx=8, stroke=INK, sw=4))
    for y in range(64, 200, 34):
        b.append(path(f"M20 {y} L278 {y}", stroke=PAPER_LINE, sw=3))
    b.append(circle(149, 8, 8, RED, stroke=INK, sw=2))
    return svg(300, 212, "".join(b))


def story_note():
    """The night's story over the window: a pinned sheet left blank for the handwriting of the note."""
    b = [rect(10, 12, 428, 306, SHADOW, rx=10)]
    b.append(rect(4, 4, 428, 304, PAPER, rx=10, stroke=INK, sw=4))
    b.append(path("M24 78 L412 78", stroke=PAPER_LINE, sw=3))  # under the title
    b.append(circle(218, 10, 9, RED, stroke=INK, sw=2))
    return svg(440, 320, "".join(b))


def folded_note():
    """A revealed panel folded back up to the reward button's place: the sheet's top edge, its title
    written on it, and the fold showing along the bottom (no film badge: it is already paid for)."""
    b = [rect(8, 10, 230, 78, SHADOW, rx=10)]
    b.append(rect(4, 4, 230, 78, PAPER, rx=10, stroke=INK, sw=4))
    b.append(path("M14 66 L226 66", stroke=PAPER_LINE, sw=3))
    b.append(path("M200 72 L220 60", stroke=INK, sw=3))
    b.append(circle(120, 4, 7, RED, stroke=INK, sw=2))
    return svg(240, 92, "".join(b))


# --- views -------------------------------------------------------------------------------------

def floor_view():
    """The open register: cloth cover, paper pages with a ruled header; rows are laid on top."""
    b = [rect(20, 30, 960, 1400, SHADOW, rx=30)]
    b.append(rect(4, 4, 960, 1400, FOLDER, rx=30, stroke=INK, sw=8))
    b.append(rect(40, 40, 888, 1328, PAPER, rx=10, stroke=INK, sw=5))
    b.append(rect(40, 40, 888, 150, PAPER_SHADE, rx=10))
    b.append(path("M40 190 L928 190", stroke=PAPER_LINE, sw=5))
    for x in (20, 948):  # ring binding
        for y in (300, 700, 1100):
            b.append(rect(x - 10, y, 20, 60, METAL_LIGHT, rx=8, stroke=INK, sw=3))
    return svg(968, 1410, "".join(b))


def resident_row():
    b = [rect(0, 0, 820, 330, PAPER_SHADE, rx=12, extra=' fill-opacity="0.55"')]
    b.append(rect(24, 24, 230, 282, PAPER, rx=6, stroke=INK, sw=4))
    for y in (112, 204, 296):
        b.append(path(f"M290 {y} L796 {y}", stroke=PAPER_LINE, sw=3))
    return svg(820, 330, "".join(b))


def page_button(name, fill, pointing_left):
    arrow = "M72 30 L44 55 L72 80" if pointing_left else "M48 30 L76 55 L48 80"
    write(name, svg(120, 110, rect(4, 4, 112, 102, fill, rx=18, stroke=INK, sw=5) + path(arrow, stroke=PAPER, sw=10)))


def phone_view():
    b = [rect(24, 34, 820, 1000, SHADOW, rx=40)]
    b.append(rect(4, 4, 820, 1000, WOOD, rx=40, stroke=INK, sw=8))
    b.append(rect(40, 40, 748, 928, WOOD_DARK, rx=24))
    # The set: a heavy body with the dial in front and the handset resting on its cradle.
    b.append(path("M150 900 L230 470 Q240 430 290 430 L540 430 Q590 430 600 470 L680 900 Z", fill=BAKELITE,
                  stroke=INK, sw=8))
    b.append(circle(414, 680, 170, BAKELITE_LIGHT, stroke=INK, sw=6))
    # The finger holes show the paper ring under the dial. Its digits are labels, placed at these
    # centres by resources/Checkpoint/Layouts/PhoneView.json, so they stay sharp at any size.
    for i in range(10):
        a = math.radians(200 - i * 26)
        b.append(circle(414 + 118 * math.cos(a), 680 - 118 * math.sin(a), 28, PAPER, stroke=INK, sw=4))
    # The finger stop, just past the hole of 1.
    a = math.radians(200 - 10 * 26 + 4)
    b.append(path(f"M{414 + 150 * math.cos(a):.0f} {680 - 150 * math.sin(a):.0f} "
                  f"L{414 + 186 * math.cos(a):.0f} {680 - 186 * math.sin(a):.0f}", stroke=METAL_LIGHT, sw=12))
    b.append(circle(414, 680, 56, PAPER_SHADE, stroke=INK, sw=4))
    b.append(path("M110 400 Q120 250 414 250 Q708 250 718 400 L640 420 Q620 330 414 330 Q208 330 188 420 Z",
                  fill=BAKELITE, stroke=INK, sw=8))
    b.append(path("M414 900 Q414 960 520 960 L700 960", stroke=INK, sw=8))
    # A card of numbers pinned beside it.
    b.append(rect(70, 80, 320, 130, PAPER, rx=8, stroke=INK, sw=4))
    for y in (130, 170):
        b.append(path(f"M90 {y} L370 {y}", stroke=PAPER_LINE, sw=3))
    return svg(848, 1040, "".join(b))


def checklist_view():
    b = [rect(24, 40, 860, 1200, SHADOW, rx=30)]
    b.append(rect(4, 24, 860, 1200, WOOD, rx=30, stroke=INK, sw=8))
    b.append(rect(50, 90, 768, 1090, PAPER, rx=8, stroke=INK, sw=5))
    b.append(rect(314, 4, 240, 100, METAL_LIGHT, rx=18, stroke=INK, sw=6))
    b.append(circle(434, 40, 16, METAL_DARK))
    b.append(path("M90 250 L778 250", stroke=PAPER_LINE, sw=5))
    return svg(868, 1240, "".join(b))


def check_box():
    return svg(90, 90, rect(6, 6, 78, 78, PAPER, rx=10, stroke=INK, sw=6))


def check_mark():
    return svg(90, 90, path("M18 46 L38 68 L76 14", stroke=RED, sw=12))


def question_row():
    return svg(700, 150, rect(0, 0, 700, 150, PAPER_SHADE, rx=14, extra=' fill-opacity="0.5"')
               + path("M130 140 L690 140", stroke=PAPER_LINE, sw=3))


def pause_view():
    b = [rect(20, 30, 860, 980, SHADOW, rx=36)]
    b.append(rect(4, 4, 860, 980, PAPER, rx=36, stroke=INK, sw=8))
    b.append(rect(4, 4, 860, 160, "#2F3B55", rx=36))
    b.append(rect(4, 130, 860, 34, "#2F3B55"))
    return svg(880, 1010, "".join(b))


def compare_card():
    """The comparison view: two mounted photos side by side on the register's cloth, captions below."""
    b = [rect(18, 24, 1000, 760, SHADOW, rx=28)]
    b.append(rect(4, 4, 1000, 760, FOLDER, rx=28, stroke=INK, sw=8))
    for x in (40, 524):
        b.append(rect(x, 40, 444, 684, PAPER, rx=12, stroke=INK, sw=5))
        b.append(rect(x + 22, 62, 400, 560, PAPER_SHADE, rx=6, stroke=INK, sw=4))
    return svg(1010, 790, "".join(b))


def answers_card():
    """The visitor's answers of this visit: a small ruled card clipped to the desk."""
    b = [rect(10, 12, 300, 236, SHADOW, rx=10)]
    b.append(rect(4, 4, 300, 236, PAPER, rx=10, stroke=INK, sw=4))
    b.append(rect(4, 4, 300, 46, PAPER_SHADE, rx=10))
    for y in range(96, 236, 46):
        b.append(path(f"M18 {y} L290 {y}", stroke=PAPER_LINE, sw=3))
    b.append(rect(128, 0, 52, 18, METAL_LIGHT, rx=4, stroke=INK, sw=3))
    return svg(310, 250, "".join(b))


def new_photo_card():
    """The card that presents an earned album photo: a header band, a mounted photo, room for a button."""
    b = [rect(18, 24, 590, 790, SHADOW, rx=28)]
    b.append(rect(4, 4, 590, 790, PAPER, rx=28, stroke=INK, sw=8))
    b.append(rect(4, 4, 590, 110, FOLDER, rx=28))
    b.append(rect(4, 84, 590, 30, FOLDER))
    b.append(rect(70, 136, 460, 504, PAPER_SHADE, rx=6, stroke=INK, sw=5))
    for x, y in ((70, 136), (530, 136), (70, 640), (530, 640)):  # photo corners
        b.append(path(f"M{x - 18} {y} L{x} {y - 18 if y < 300 else y + 18} L{x + 18} {y}", fill=LEATHER_DARK))
    return svg(600, 800, "".join(b))


def review_sheet():
    """The review of a night: a long sheet with a header band, two photo mounts side by side and ruled
    rows for the papers below them."""
    w, h = 960, 1640
    b = [rect(18, 24, w - 10, h - 10, SHADOW, rx=28)]
    b.append(rect(4, 4, w - 10, h - 10, PAPER, rx=28, stroke=INK, sw=8))
    b.append(rect(4, 4, w - 10, 130, FOLDER, rx=28))
    b.append(rect(4, 104, w - 10, 30, FOLDER))
    for x in (40, 500):  # photo mounts (the faces are drawn over them)
        b.append(rect(x, 220, 420, 520, PAPER_SHADE, rx=6, stroke=INK, sw=5))
    for y in range(990, 1340, 70):  # rows of the papers
        b.append(path(f"M40 {y} L{w - 50} {y}", stroke=PAPER_LINE, sw=3))
    return svg(w, h, "".join(b))


def review_ring():
    """A red pen's ring around a tell, drawn twice round and not quite closed, as a hand would."""
    b = [path("M100 12 C160 10 192 52 190 100 C188 152 146 190 96 188 C44 186 10 146 12 98 "
              "C14 56 46 20 104 16", stroke=RED, sw=9),
         path("M122 20 C170 34 186 70 184 104", stroke=RED, sw=5)]
    return svg(200, 200, "".join(b))


def review_underline():
    """A red pen's ellipse around a wrong line of the papers."""
    return svg(360, 70, path("M30 10 C120 2 300 2 346 26 C362 48 250 66 160 64 C70 62 8 52 10 32 "
                             "C12 20 40 12 70 10", stroke=RED, sw=6))


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write("FloorTool", floor_tool())
    write("PhoneTool", phone_tool())
    write("ChecklistTool", checklist_tool())
    write("AlbumTool", album_tool())
    write("PauseButton", pause_button())
    write("HintTool", hint_tool())
    write("CompareCard", compare_card())
    write("AnswersCard", answers_card())
    reward_note("GoalNote", RED_DARK)
    reward_note("CountNote", METAL_DARK)
    write("WallNote", wall_note())
    write("FoldedNote", folded_note())
    write("StoryNote", story_note())
    write("FloorView", floor_view())
    write("ResidentRow", resident_row())
    page_button("PagePrev", FOLDER_DARK, True)
    page_button("PageNext", FOLDER_DARK, False)
    write("PhoneView", phone_view())
    write("ChecklistView", checklist_view())
    write("CheckBox", check_box())
    write("CheckMark", check_mark())
    write("QuestionRow", question_row())
    write("PauseView", pause_view())
    write("NewPhotoCard", new_photo_card())
    write("ReviewSheet", review_sheet())
    write("ReviewRing", review_ring())
    write("ReviewUnderline", review_underline())


if __name__ == "__main__":
    main()
