#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_ttf, freetype, libsndfile with
# FLAC, Ogg, Vorbis and Opus) with emscripten from Debian's source packages, into a cache outside the
# clone so a fresh clone on the same machine reuses them. Sources are fetched with `apt-get source`
# through a private sources list and private package lists; the machine's own apt setup is untouched.
#   bash scripts/web-deps.sh      -> prints the prefix (include/, lib/) of the built libraries
# The cache folder is keyed by this script and the emscripten version, so changing either rebuilds.
set -euo pipefail
cd "$(dirname "$0")/.."
script_dir=$(pwd)/scripts

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emscripten_version=$(emcc --version | sed -n 1p)
key=$( (cat "$script_dir/web-deps.sh"; echo "$emscripten_version") | sha256sum | cut -c1-16)
cache_root=${DOORBEAT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/doorbeat-web}
prefix=$cache_root/deps-$key
# Debian ships emscripten's system libraries prebuilt in a frozen cache that lacks the wasm-exceptions
# builds of libc++; a writable copy of it beside the dependencies gets them built once, on first use.
export EM_CACHE=$cache_root/emscripten-cache EM_FROZEN_CACHE=""
if [ ! -f "$EM_CACHE/.seeded" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$EM_CACHE"
  cp -a "$(em-config EMSCRIPTEN_ROOT)/cache/." "$EM_CACHE/"
  touch "$EM_CACHE/.seeded"
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs=${DOORBEAT_WEB_JOBS:-6}
work=$cache_root/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$prefix"
log=$work/build.log
echo "Building the browser build's libraries into $prefix (log: $log)" >&2

# Sources only: a private list with one deb-src entry for the suite this machine runs.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src http://deb.debian.org/debian $suite main" >"$work/apt/sources.list"
apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::Archives=$work/apt/archives"
  -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
apt-get "${apt_private[@]}" -q update >>"$log" 2>&1
sources=(libsdl2 libsdl2-image libsdl2-ttf freetype libogg libvorbis flac opus libsndfile)
mkdir -p "$work/src"
(cd "$work/src" && apt-get "${apt_private[@]}" -q source --only-source "${sources[@]}" >>"$log" 2>&1)
: >"$prefix/versions.txt"
for s in "${sources[@]}"; do
  dsc=$(ls "$work/src/${s}"_*.dsc | head -n1)
  echo "$(basename "$dsc" .dsc)" >>"$prefix/versions.txt"
done
srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n1; }

flags="-O2 -fwasm-exceptions"
export CFLAGS="$flags" CXXFLAGS="$flags" LDFLAGS="$flags"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
)
# CMake's type-size probes misread this emscripten (libogg finds no 16-bit type, libsndfile a 9-byte
# long); wasm32's sizes are known, so each probe's cached answer is given.
for size in INT16_SIZE=2 UINT16_SIZE=2 U_INT16_SIZE=2 INT32_SIZE=4 UINT32_SIZE=4 U_INT32_SIZE=4 INT64_SIZE=8 \
  SHORT_SIZE=2 INT_SIZE=4 LONG_SIZE=4 LONG_LONG_SIZE=8 SIZEOF_INT64_T=8 SIZEOF_LONG=4 SIZEOF_LONG_LONG=8 \
  SIZEOF_SSIZE_T=4 SIZEOF_WCHAR_T=4 SIZEOF_SHORT=2 SIZEOF_INT=4 SIZEOF_SIZE_T=4 SIZEOF_VOIDP=4; do
  cmake_common+=("-D${size}" "-DHAVE_${size%%=*}=TRUE")
done
cmake_build() {  # name source-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  echo "  $name" >&2
  emcmake cmake -S "$dir" -B "$work/build/$name" "${cmake_common[@]}" "$@" >>"$log" 2>&1
  cmake --build "$work/build/$name" -j "$jobs" >>"$log" 2>&1
  cmake --install "$work/build/$name" >>"$log" 2>&1
}

cmake_build libogg "$(srcdir libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
cmake_build libvorbis "$(srcdir libvorbis)" -DBUILD_TESTING=OFF
cmake_build flac "$(srcdir flac)" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
# opus's CMake build misses a file its Debian tarball leaves out; its autotools build is complete.
echo "  opus" >&2
(cd "$(srcdir opus)" && emconfigure ./configure --host=wasm32-unknown-linux --prefix="$prefix" --disable-shared \
  --enable-static --disable-doc --disable-extra-programs --disable-stack-protector --disable-rtcd \
  --disable-intrinsics >>"$log" 2>&1 && emmake make -j "$jobs" >>"$log" 2>&1 && emmake make install >>"$log" 2>&1)
cmake_build libsndfile "$(srcdir libsndfile)" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DENABLE_CPACK=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DINSTALL_MANPAGES=OFF -DBUILD_REGTEST=OFF \
  -DENABLE_PACKAGE_CONFIG=ON
cmake_build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
cmake_build sdl2_image "$(srcdir libsdl2-image)" -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_GIF=OFF
cmake_build sdl2_ttf "$(srcdir libsdl2-ttf)" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE=ON

touch "$prefix/.complete"
rm -rf "$work"
echo "$prefix"
