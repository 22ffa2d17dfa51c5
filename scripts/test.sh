#!/usr/bin/env bash
# Builds and runs every test twice: a plain debug build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
for preset in dev ci; do
  echo "== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --preset "$preset" -j "$jobs"
done
