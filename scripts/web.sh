#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ (index.html with its script, module and data):
# the web tools from Debian's packages, the libraries from Debian's sources (cached outside the clone by
# scripts/web-deps.sh), the baked content from the native release build.
#   bash scripts/web.sh            build
#   bash scripts/web.sh --serve    build, then serve it on http://localhost:${DOORBEAT_WEB_PORT:-8080}/
set -euo pipefail
cd "$(dirname "$0")/.."

serve=false
case "${1:-}" in
  --serve) serve=true ;;
  "") ;;
  *) echo "usage: bash scripts/web.sh [--serve]" >&2; exit 2 ;;
esac

bash scripts/setup.sh
bash scripts/setup.sh --web
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${DOORBEAT_WEB_JOBS:-6}

deps=$(bash scripts/web-deps.sh)
# The page's build uses the emscripten cache that web-deps.sh prepared beside the libraries.
export EM_CACHE=$(dirname "$deps")/emscripten-cache EM_FROZEN_CACHE=""

echo "== web: the native content tools bake the content"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target content

echo "== web: build the page"
emcmake cmake --preset web -DDOORBEAT_WEB_DEPS="$deps" -DDOORBEAT_WEB_CONTENT="$(pwd)/build/release/generated" >/dev/null
cmake --build --preset web -j "$jobs"
echo "web: built build/web/index.html; first download $(du -ch build/web/index.{html,js,wasm,data}.br | tail -n1 | cut -f1) compressed, each game's package on opening: $(du -h build/web/{mixer,checkpoint}.data.br | cut -f1 | paste -sd' ')"

if $serve; then
  port=${DOORBEAT_WEB_PORT:-8080}
  echo "Serving http://localhost:${port}/ (Ctrl-C stops)"
  exec python3 web/serve.py build/web "$port"
fi
