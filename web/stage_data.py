#!/usr/bin/env python3
"""Stages the browser build's data below OUT/game: the hand-written resources, then the baked content
over them (the game searches the baked content first), every WAV as Ogg Vorbis, and the CJK font cut to
the characters the game can show. Each game's pictures and sounds then move out into a package of their
own (SITE/NAME.data, listed by SITE/NAME.json), which the page downloads when the game is first opened;
what the first screens show stays with the shell's data. Writes OUT/.staged when done."""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

TEXT_SUFFIXES = {".json", ".csv", ".txt"}
SOURCE_SUFFIXES = {".cpp", ".h"}
# Text is small and read as games register; only pictures and sounds wait for their game to open.
PACKAGED_SUFFIXES = {".ogg", ".svg", ".png"}


def copy_tree(source: Path, target: Path, wavs: list):
    for path in source.rglob("*"):
        if path.is_dir():
            continue
        relative = path.relative_to(source)
        if path.suffix == ".wav":
            # A baked WAV replaces a hand-written one of the same name as its copy would.
            wavs[:] = [w for w in wavs if w[1] != relative]
            wavs.append((path, relative))
            continue
        destination = target / relative
        destination.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(path, destination)


def characters(roots, sources: Path) -> str:
    chars = set(chr(c) for c in range(0x20, 0x7F))
    # Punctuation a player may meet in numbers and names the game builds at run time.
    chars.update("，。！？：；、（）《》“”‘’…—·％＋－×÷")
    for root in roots:
        for path in root.rglob("*"):
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    for path in sources.rglob("*"):
        if path.suffix in SOURCE_SUFFIXES:
            chars.update(c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F)
    return "".join(sorted(c for c in chars if c.isprintable() or c == " "))


def resource_paths(layout: Path) -> set:
    """Every string of a layout that reads as a resource path (a picture, a clip)."""
    try:
        return set(re.findall(r'"([A-Za-z0-9_]+/[^"]+)"', layout.read_text(encoding="utf-8")))
    except OSError as error:
        sys.exit(f"stage_data.py: the first screen's layout {layout} cannot be read: {error}")


def split_packages(game: Path, site: Path, packages: list, first_screens: list):
    """Moves each game's pictures and sounds out of GAME into SITE/NAME.data, listed in SITE/NAME.json."""
    kept = set()
    for pattern in first_screens:
        layouts = sorted(game.glob(pattern))
        if not layouts:
            sys.exit(f"stage_data.py: no layout of the first screens matches {pattern} below {game}")
        for layout in layouts:
            kept |= resource_paths(layout)
    site.mkdir(parents=True, exist_ok=True)
    for spec in packages:
        name, _, folder = spec.partition("=")
        root = game / folder
        if not name or not folder or not root.is_dir():
            sys.exit(f"stage_data.py: the package '{spec}' names no staged folder (NAME=FOLDER)")
        files = []
        for path in sorted(root.rglob("*")):
            relative = path.relative_to(game)
            if path.suffix in PACKAGED_SUFFIXES and relative.with_suffix("").as_posix() not in kept:
                files.append(path)
        listing = []
        with open(site / f"{name}.data", "wb") as data:
            for path in files:
                payload = path.read_bytes()
                data.write(payload)
                listing.append([path.relative_to(game).as_posix(), len(payload)])
                path.unlink()
        (site / f"{name}.json").write_text(json.dumps({"bytes": sum(size for _, size in listing), "files": listing}),
                                           encoding="utf-8")


def main():
    parser = argparse.ArgumentParser()
    for flag in ("--content", "--resources", "--sources", "--font", "--pyftsubset", "--oggenc", "--out", "--site"):
        parser.add_argument(flag, required=True)
    parser.add_argument("--package", action="append", default=[], help="NAME=FOLDER: a game's package")
    parser.add_argument("--first-screen", action="append", default=[],
                        help="a layout (glob below the staged data) whose pictures and sounds stay with the shell")
    args = parser.parse_args()
    out = Path(args.out)
    game = out / "game"
    if out.exists():
        shutil.rmtree(out)
    game.mkdir(parents=True)

    wavs = []
    copy_tree(Path(args.resources), game, wavs)
    copy_tree(Path(args.content), game, wavs)

    def encode(item):
        source, relative = item
        target = (game / relative).with_suffix(".ogg")
        target.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run([args.oggenc, "--quiet", "-q", "4", "-o", str(target), str(source)], check=True)

    with concurrent.futures.ThreadPoolExecutor(max_workers=int(os.environ.get("DOORBEAT_WEB_JOBS", "6"))) as pool:
        list(pool.map(encode, wavs))

    text = characters([Path(args.resources), Path(args.content)], Path(args.sources))
    (out / "characters.txt").write_text(text, encoding="utf-8")
    fonts = game / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    subprocess.run([args.pyftsubset, args.font, "--font-number=0", f"--text-file={out / 'characters.txt'}",
                    "--layout-features=*", "--no-hinting", f"--output-file={fonts / 'CJK.ttf'}"], check=True)
    split_packages(game, Path(args.site), args.package, args.first_screen)
    (out / ".staged").write_text("\n".join(str(r) for _, r in wavs) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
