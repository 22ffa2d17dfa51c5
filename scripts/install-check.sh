#!/usr/bin/env bash
# Installs the optimised build to a scratch prefix and plays the installed game headless from another
# folder while the build folder is renamed away, so only what was installed can be used; validates the
# menu entry and the AppStream metadata; checks nothing is written beside the installed files.
#   bash scripts/install-check.sh [BUILD_DIR]   (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/release}

scratch=$(mktemp -d)
moved="${build}.moved-away"
restore() {
  if [ -d "$moved" ]; then mv "$moved" "$build"; fi
  rm -rf "$scratch"
}
trap restore EXIT

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
desktop-file-validate "$prefix/share/applications/net.doorbeat.Doorbeat.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/net.doorbeat.Doorbeat.metainfo.xml" >/dev/null
zgrep -q 'headless' "$prefix/share/man/man6/doorbeat.6.gz"
if strings "$prefix/bin/doorbeat" | grep -qF "$root"; then
  echo "the installed executable still holds a path of the build machine ($root)" >&2
  exit 1
fi

before=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)
mv "$build" "$moved"
play="$scratch/elsewhere"
mkdir -p "$play" "$scratch/home"
out=$(cd "$play" && env -u DOORBEAT_RESOURCES -u DOORBEAT_DATA_DIR -u XDG_DATA_HOME HOME="$scratch/home" \
      "$prefix/bin/doorbeat" --headless --render --script "$root/tests/app/scripts/installed_smoke.txt")
mv "$moved" "$build"

fail() { echo "installed game: $1" >&2; echo "$out" >&2; exit 1; }
grep -q '"scene": *"BeatloomMain"' <<<"$out" || fail "did not reach the mixer's main menu"
grep -q '"found": *true' <<<"$out" || fail "the main menu panel is missing"
if grep -q '"level": *"error"' <<<"$out"; then fail "logged an error"; fi
[ "$(stat -c %s "$play/installed.png")" -gt 20000 ] || fail "the screenshot is missing or blank"
after=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "wrote beside the installed files"
echo "installed game: ok ($(du -sh "$prefix" | cut -f1) installed)"
