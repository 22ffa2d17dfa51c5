#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and plays it in headless Chromium at phone size by touch
# (tests/web/play.mjs), comparing its screens with the native release build's drawing of the same play.
# --measure also prints the download, start-up, frame-time and memory figures, with the page loaded over
# a link throttled to 20 Mbit/s; --size WxH only takes screenshots at another screen size.
#   bash scripts/web-test.sh [--measure] [--size WxH]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh
# The native game draws the screens the page's are compared with.
cmake --build --preset release -j "${DOORBEAT_WEB_JOBS:-6}" --target doorbeat
# The browser test's one package, at the version its lockfile names.
(cd tests/web && npm ci --no-audit --no-fund --silent)
node tests/web/play.mjs "$@"
