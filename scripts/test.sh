#!/usr/bin/env bash
# Builds and runs every test three times: a plain debug build, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the optimised build (which also builds the benchmarks); the last
# two treat warnings as errors; before them a format check, after them the installed game, a short
# fuzz run of every parser of outside data, and the browser build played in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "== format: every C++ file as .clang-format has it"
bash scripts/format-check.sh

jobs=${DOORBEAT_JOBS:-$(nproc)}
for preset in dev ci release; do
  echo "== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --preset "$preset" -j "$jobs"
done

# The installed game, from a scratch prefix with the build folder moved away.
echo "== install: the installed game"
bash scripts/install-check.sh build/release

# A few seconds of fuzzing per parser of outside data, from the committed seeds; longer runs:
# bash scripts/fuzz.sh SECONDS
echo "== fuzz: short runs"
DOORBEAT_FUZZ_SEED=1 bash scripts/fuzz.sh 4

# The browser build (its libraries cached outside the clone, so a clean clone reuses them) played at
# phone size by touch, its screens compared with the release build's native drawing.
echo "== web: the page played in a browser"
DOORBEAT_WEB_JOBS=${DOORBEAT_WEB_JOBS:-$jobs} bash scripts/web-test.sh
