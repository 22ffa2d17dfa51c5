#!/usr/bin/env bash
# Builds the browser version (scripts/web.sh) and plays it in headless Chromium at phone size by touch
# (tests/web/play.mjs). --measure also prints the download, start-up, frame-time and memory figures, with
# the page loaded over a link throttled to 20 Mbit/s.
#   bash scripts/web-test.sh [--measure]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh
# The browser test's one package, at the version its lockfile names.
(cd tests/web && npm ci --no-audit --no-fund --silent)
node tests/web/play.mjs "$@"
