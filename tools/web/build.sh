#!/usr/bin/env bash
# Builds Lumora for web browsers (WebAssembly) into build/web/.
#
# Everything comes from the Debian archive: the compiler is Debian's emscripten
# package, and the libraries the game links (SDL2 and its image, font and mixer
# libraries, FreeType, Box2D, Ogg/Vorbis, JSON and CLI headers) are built from
# Debian's own source packages, fetched with `apt-get source`. Nothing is
# downloaded from anywhere else, and emscripten's port downloads are never used.
#
# The libraries are built once into a cache outside the clone
# ($LUMORA_WEB_CACHE, default ~/.cache/lumora-web), in a folder keyed by their
# source versions, the compiler version and the recipe (tools/web/build_libs.sh),
# so a fresh clone reuses them and only the game is compiled. The game builds
# incrementally in build/web-game.
#
#   bash tools/web/build.sh [--jobs N]          build build/web/ (lumora.html and its files)
#   bash tools/web/build.sh --deps [--jobs N]   only fetch and build the libraries
#
# The home-screen icons are drawn by the desktop build's icon tool
# (tools/make_icons.cpp): the first configured tree among build/release and
# build/test (or $LUMORA_NATIVE_BUILD) builds it, else build/release is made.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
only_deps=0
while [ $# -gt 0 ]; do
  case "$1" in
    --deps) only_deps=1 ;;
    --jobs|-j)
      [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs needs a positive number" >&2; exit 2; }
      jobs="$2"; shift ;;
    --jobs=*)
      jobs="${1#--jobs=}"
      [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs needs a positive number" >&2; exit 2; } ;;
    -h|--help) sed -n '2,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done

cache="${LUMORA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lumora-web}"
src="$cache/src"
game_build="$root/build/web-game"
out="$root/build/web"
py="$(command -v /usr/bin/python3 || command -v python3)"

# emscripten's JavaScript tools need Debian's node modules (node-acorn), also
# under a Node.js that was not installed from Debian.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# ...and Debian's Python, whatever python3 comes first on the PATH.
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3

# The compiler cache serves the web build too (emcc puts it before clang).
command -v ccache >/dev/null 2>&1 && export EM_COMPILER_WRAPPER="${EM_COMPILER_WRAPPER:-ccache}"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
apt_updated=0
apt_update() { # at most once a run, and only when something is missing
  [ "$apt_updated" -eq 1 ] && return 0
  "${sudo_cmd[@]}" apt-get update -qq
  apt_updated=1
}

# --- tools -------------------------------------------------------------------
# chromium and python3-websocket run the page tests (tools/web/test_web.py) in
# headless Chromium; zopfli recompresses the icons.
packages=(emscripten binaryen dpkg-dev cmake python3-fonttools fonts-quicksand fonts-wqy-microhei chromium
  python3-websocket zopfli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- the library set's key ---------------------------------------------------
# shellcheck source=tools/web/build_libs.sh
source "$root/tools/web/build_libs.sh"

add_source_entries() { # apt-get source needs deb-src entries of the same archive as the deb entries
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 0
  echo "Adding deb-src entries beside the existing deb entries"
  local list f
  list="$(mktemp)"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -E 's/^Types:[[:space:]]*deb$/Types: deb-src/' "$f" >> "$list" && echo >> "$list"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$list.list"
    [ -s "$list.list" ] && "${sudo_cmd[@]}" install -m 644 "$list.list" /etc/apt/sources.list.d/lumora-deb-src.list
  fi
  [ -s "$list" ] && "${sudo_cmd[@]}" install -m 644 "$list" /etc/apt/sources.list.d/lumora-deb-src.sources
  rm -f "$list" "$list.list"
  apt_updated=0 # the new entries need their lists
}

source_versions() { # one "package=newest version" line per source package; fails when a list lacks one
  local pkg v
  for pkg in "${web_source_packages[@]}"; do
    v="$(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -n1)"
    [ -n "$v" ] || return 1
    echo "$pkg=$v"
  done
}

add_source_entries
if ! versions="$(source_versions)"; then
  apt_update
  versions="$(source_versions)" || { echo "apt-cache knows no sources for the web libraries" >&2; exit 1; }
fi
key="$({ echo "$versions"; emcc --version | head -n1; cat "$root/tools/web/build_libs.sh"; } | sha256sum | cut -c1-12)"
prefix="$cache/libs-$key"

# --- the libraries -----------------------------------------------------------
if [ ! -f "$prefix/.complete" ]; then
  echo "Building the web libraries into $prefix"
  mkdir -p "$src" "$prefix"
  build_web_libs
  echo "$versions" > "$prefix/.complete"
fi

[ "$only_deps" -eq 1 ] && { echo "Libraries ready in $prefix"; exit 0; }

# --- the game ----------------------------------------------------------------
# The CJK fallback font is cut down to the characters the game's texts use.
fonts="$game_build/fonts"
mkdir -p "$fonts"
"$py" "$root/tools/web/subset_fonts.py" "$root" "$fonts"

# Another library set: CMake's cached package folders would still name the old one.
if [ "$(cat "$game_build/.libs" 2>/dev/null)" != "$prefix" ]; then
  rm -f "$game_build/CMakeCache.txt"
  echo "$prefix" > "$game_build/.libs"
fi
emcmake cmake -S "$root" -B "$game_build" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DLUMORA_WEB_FONTS="$fonts" \
  -DLUMORA_BENCH=OFF > "$game_build/configure.log" 2>&1 || { tail -30 "$game_build/configure.log"; exit 1; }
cmake --build "$game_build" -j "$jobs" --target lumora

# --- icons, manifest, service worker ------------------------------------------
native="${LUMORA_NATIVE_BUILD:-}"
if [ -z "$native" ]; then
  for d in "$root/build/release" "$root/build/test"; do
    [ -f "$d/CMakeCache.txt" ] && { native="$d"; break; }
  done
fi
if [ -z "$native" ]; then
  native="$root/build/release"
  echo "Configuring $native for the icon tool"
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DLUMORA_BENCH=OFF >/dev/null
fi
cmake --build "$native" -j "$jobs" --target lumora_icons >/dev/null

rm -rf "$out.new"
mkdir -p "$out.new"
for f in lumora.html lumora.js lumora.wasm lumora.data; do
  cp "$game_build/$f" "$out.new/$f"
done
# The editor's Check runs in a worker of its own (game/editor/LevelCheck.h).
for f in check_worker.js; do
  cp "$root/tools/web/$f" "$out.new/$f"
done
"$native/lumora_icons" --web "$out.new"
# The icon tool writes plain PNGs; zopfli's slower, exhaustive deflate makes the
# same pixels a quarter smaller (about 26 KB of the download).
for f in "$out.new"/*.png; do
  zopflipng -y -m "$f" "$f" >/dev/null
done
"$py" "$root/tools/web/page_files.py" "$out.new" "$game_build/CMakeCache.txt"
rm -rf "$out"
mv "$out.new" "$out"
echo "Built $out/lumora.html"
"$py" "$root/tools/web/page_files.py" --sizes "$out"
