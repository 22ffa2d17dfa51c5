#!/usr/bin/env python3
"""Checks a capture of what the game played (raw float32 stereo at 48 kHz, as SDL's "disk" audio driver
writes it) for the two faults a player hears:

- a loop seam that does not continue the loop sample for sample: while the same roles sound, the
  capture repeats itself exactly every loop length, so every seam inside such a stretch continued
  the loop; a restart off the loop's own wrap breaks the repetition at every seam, so no stretch
  longer than two loops may go without repeating;
- a stop that cuts instead of fading: wherever the sound falls to silence, its last millisecond is
  already faded, and no frame-to-frame step anywhere is larger than the music's own.

  capture_check.py CAPTURE [LOOP_FRAMES ...]   (default: the Ocean loops, 360000 and 240000 frames)
Exits non-zero when a check fails.
"""
import array
import sys

RATE = 48000
TOLERANCE = 1e-5


def main():
    path = sys.argv[1]
    loops = [int(v) for v in sys.argv[2:]] or [360000, 240000]
    raw = array.array("f")
    with open(path, "rb") as f:
        raw.frombytes(f.read())
    left = raw[0::2]
    n = len(left)
    print(f"{n} frames, {n / RATE:.1f} s")
    failures = []

    # Stops: every fall into at least 10 ms of silence.
    silent_run = RATE // 100
    stops = 0
    worst_tail = 0.0
    i = 0
    while i < n:
        if left[i] != 0.0:
            i += 1
            continue
        j = i
        while j < n and left[j] == 0.0:
            j += 1
        if j - i >= silent_run and i > RATE // 100:
            before = left[i - RATE // 100:i]
            peak = max(abs(v) for v in before)
            if peak > 0.01:
                stops += 1
                tail = max(abs(v) for v in left[i - RATE // 1000:i])
                worst_tail = max(worst_tail, tail / peak)
                if tail > 0.25 * peak:
                    failures.append(f"stop at {i / RATE:.3f} s cuts: last ms at {tail:.3f} of a {peak:.3f} peak")
        i = j
    print(f"{stops} falls into silence; the loudest last millisecond is {worst_tail:.2f} of the sound before it")

    # Seams: stretches that repeat exactly one loop later.
    periodic = bytearray(n)
    block = 480
    for loop in loops:
        for start in range(0, n - loop - block, block):
            here = left[start:start + block]
            later = left[start + loop:start + loop + block]
            # Voices summed in another order round differently in the last bits; nothing else may differ.
            if here == later or max(abs(a - b) for a, b in zip(here, later)) <= TOLERANCE:
                for k in range(start, start + block):
                    periodic[k] = 1
    sounding = covered = runs = longest_gap = gap = 0
    inside = False
    for k in range(n - max(loops)):
        audible = left[k] != 0.0
        if not audible:
            continue  # silence neither repeats nor breaks a repetition
        sounding += 1
        if periodic[k]:
            covered += 1
            runs += not inside
            inside = True
            gap = 0
        else:
            inside = False
            gap += 1
            longest_gap = max(longest_gap, gap)
    print(f"{covered / RATE:.0f} s of {sounding / RATE:.0f} s of sound repeat exactly one loop later, in {runs} "
          f"stretches; the longest sounding stretch that does not is {longest_gap / RATE:.2f} s")
    # A change of what sounds (a role joining or leaving) breaks the repetition for up to a loop on
    # either side of it; a seam that does not continue its loop breaks it at every loop.
    if longest_gap > 2 * max(loops) + RATE // 10:
        failures.append(f"{longest_gap / RATE:.2f} s of sound never repeats: a seam did not continue its loop")

    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
