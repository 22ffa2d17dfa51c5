#!/usr/bin/env bash
# Builds the Debian package: an optimised build laid out as Debian wants a game (the executable in
# /usr/games), wrapped by CPack; checks it with lintian when lintian is installed.
#   bash scripts/package.sh   -> build/package/doorbeat_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release -B build/package -DDOORBEAT_TESTS=OFF -DDOORBEAT_BENCH=OFF -DDOORBEAT_INSTALL_BINDIR=games \
  -DDOORBEAT_DESKTOP_EXEC=/usr/games/doorbeat >/dev/null
cmake --build build/package -j "$(nproc)"
(cd build/package && cpack -G DEB)
if command -v lintian >/dev/null 2>&1; then lintian build/package/doorbeat_*.deb || true; fi
