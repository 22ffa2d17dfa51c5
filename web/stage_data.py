#!/usr/bin/env python3
"""Stages the browser build's data below OUT/game: the hand-written resources, then the baked content
over them (the game searches the baked content first), every WAV as Ogg Vorbis, and the CJK font cut to
the characters the game can show. Writes OUT/.staged when done."""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
from pathlib import Path

TEXT_SUFFIXES = {".json", ".csv", ".txt"}
SOURCE_SUFFIXES = {".cpp", ".h"}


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


def main():
    parser = argparse.ArgumentParser()
    for flag in ("--content", "--resources", "--sources", "--font", "--pyftsubset", "--oggenc", "--out"):
        parser.add_argument(flag, required=True)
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
    (out / ".staged").write_text("\n".join(str(r) for _, r in wavs) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
