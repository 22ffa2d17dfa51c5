#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, if any is missing; with --web, those of the
# browser build and its test.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libpixman-1-dev libpng-dev
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei
  librsvg2-bin help2man desktop-file-utils appstream dpkg-dev
  clang libfuzzer-14-dev
  libsndfile1-dev
)
# --web: what the browser build and its test need besides (scripts/web.sh passes it).
if [ "${1:-}" = "--web" ]; then
  packages=(emscripten binaryen brotli fonttools vorbis-tools librsvg2-bin dpkg-dev chromium nodejs)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
