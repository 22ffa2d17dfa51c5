#!/usr/bin/env python3
"""Writes a gzip (.gz) and a brotli (.br) copy beside each file named, for a server that sends the
smallest one the browser accepts with its Content-Encoding. A copy that would save under 5 % is not kept
(a stale one is removed), so a server never sends a compressed file for nothing.
  compress.py --brotli PATH FILE..."""
import argparse
import gzip
import subprocess
import sys
from pathlib import Path

WORTH_KEEPING = 0.95


def keep_if_smaller(original: Path, copy: Path):
    if copy.stat().st_size > WORTH_KEEPING * original.stat().st_size:
        copy.unlink()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--brotli", required=True, help="the brotli program")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    for name in args.files:
        original = Path(name)
        if not original.is_file():
            sys.exit(f"compress.py: {original} is not there to compress")
        payload = original.read_bytes()
        gz = original.with_name(original.name + ".gz")
        # mtime 0: the same input gives the same bytes, so an unchanged build serves an unchanged file.
        gz.write_bytes(gzip.compress(payload, compresslevel=9, mtime=0))
        keep_if_smaller(original, gz)
        br = original.with_name(original.name + ".br")
        subprocess.run([args.brotli, "--force", "--best", f"--output={br}", str(original)], check=True)
        keep_if_smaller(original, br)
    return 0


if __name__ == "__main__":
    sys.exit(main())
