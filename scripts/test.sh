#!/usr/bin/env bash
# Builds and runs every test three times: a plain debug build, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the optimised build (which also builds the benchmarks); the last
# two treat warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
for preset in dev ci release; do
  echo "== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --preset "$preset" -j "$jobs"
done
