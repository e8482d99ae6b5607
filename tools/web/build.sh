#!/usr/bin/env bash
# Builds Lumora for web browsers (WebAssembly) into build/web/.
#
# Everything comes from the Debian archive: the compiler is Debian's emscripten
# package, and the libraries the game links (SDL2 and its image, font and mixer
# libraries, FreeType, Box2D, Ogg/Vorbis, JSON and CLI headers) are built from
# Debian's own source packages, fetched with `apt-get source`. Nothing is
# downloaded from anywhere else, and emscripten's port downloads are never used.
#
# Safe to run again: each library is built once into the cache folder
# (build/web-cache, or $LUMORA_WEB_CACHE) and the game rebuilds incrementally.
#
#   bash tools/web/build.sh            build build/web/lumora.html
#   bash tools/web/build.sh --deps     only fetch and build the libraries
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cache="${LUMORA_WEB_CACHE:-$root/build/web-cache}"
src="$cache/src"
prefix="$cache/prefix"
out="$root/build/web"
jobs="$(nproc 2>/dev/null || echo 2)"
only_deps=0
[ "${1:-}" = "--deps" ] && only_deps=1

# emscripten's JavaScript tools need Debian's node modules (node-acorn), also
# under a Node.js that was not installed from Debian.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# ...and Debian's Python, whatever python3 comes first on the PATH.
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON=/usr/bin/python3

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# --- tools -------------------------------------------------------------------
# The last two run the page test (tools/web/test_web.py) in headless Chromium.
packages=(emscripten dpkg-dev cmake python3-fonttools fonts-quicksand fonts-wqy-microhei chromium python3-websocket)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  updated=1
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- source entries ----------------------------------------------------------
# apt-get source needs deb-src entries of the same archive as the deb entries.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "Adding deb-src entries beside the existing deb entries"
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
  updated=0
fi
[ "$updated" -eq 1 ] || "${sudo_cmd[@]}" apt-get update -qq

# --- library sources ---------------------------------------------------------
mkdir -p "$src" "$prefix"
fetch() { # source package -> prints its unpacked folder
  local pkg="$1" dir dsc version
  dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n1)"
  if [ -z "$dir" ]; then
    # The newest version first; a mirror may lack the sources of a security
    # update, so older versions of the same release are tried after it.
    for version in $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}'); do
      (cd "$src" && apt-get source -qq --download-only "$pkg=$version" >/dev/null 2>&1) && break
    done
    dsc="$(ls "$src"/"${pkg}"_*.dsc 2>/dev/null | head -n1)"
    if [ -z "$dsc" ]; then
      echo "Could not fetch the source package $pkg (are deb-src entries reachable?)" >&2
      return 1
    fi
    (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
    dir="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n1)"
  fi
  echo "$dir"
}

stamp() { echo "$prefix/.built-$1"; }

cmake_dep() { # name, source dir, cmake args...
  local name="$1" dir="$2"; shift 2
  [ -f "$(stamp "$name")" ] && return 0
  [ -d "$dir" ] || { echo "No source folder for $name" >&2; exit 1; }
  echo "== building $name for the web =="
  emcmake cmake -S "$dir" -B "$cache/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" > "$cache/build-$name.log" 2>&1 \
    || { tail -30 "$cache/build-$name.log"; exit 1; }
  cmake --build "$cache/build-$name" -j "$jobs" >> "$cache/build-$name.log" 2>&1 \
    || { tail -30 "$cache/build-$name.log"; exit 1; }
  cmake --install "$cache/build-$name" >> "$cache/build-$name.log" 2>&1 \
    || { tail -30 "$cache/build-$name.log"; exit 1; }
  touch "$(stamp "$name")"
}

zlib_dep() { # zlib's own configure script (Debian's copy lacks what its CMake file wants)
  local dir="$1"
  [ -f "$(stamp zlib)" ] && return 0
  [ -d "$dir" ] || { echo "No source folder for zlib" >&2; exit 1; }
  echo "== building zlib for the web =="
  rm -rf "$cache/build-zlib" && cp -r "$dir" "$cache/build-zlib"
  (cd "$cache/build-zlib" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a \
    && emmake make install) > "$cache/build-zlib.log" 2>&1 || { tail -30 "$cache/build-zlib.log"; exit 1; }
  touch "$(stamp zlib)"
}

headers_dep() { # name, source include dir
  local name="$1" dir="$2"
  [ -f "$(stamp "$name")" ] && return 0
  [ -d "$dir" ] || { echo "No source folder for $name" >&2; exit 1; }
  mkdir -p "$prefix/include"
  cp -r "$dir"/. "$prefix/include/"
  touch "$(stamp "$name")"
}

cmake_dep sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# CMake cannot read type sizes out of a wasm test program; these are wasm32's.
sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done
cmake_dep ogg "$(fetch libogg)" -DINSTALL_DOCS=OFF "${sizes[@]}"
cmake_dep vorbis "$(fetch libvorbis)"
cmake_dep freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep sdl2-ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
zlib_dep "$(fetch zlib)"
cmake_dep png "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
cmake_dep sdl2-image "$(fetch libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF
cmake_dep sdl2-mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
cmake_dep box2d "$(fetch box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
headers_dep nlohmann-json "$(fetch nlohmann-json3)/single_include"
headers_dep cli11 "$(fetch cli11)/include"

[ "$only_deps" -eq 1 ] && { echo "Libraries ready in $prefix"; exit 0; }

# --- the game ----------------------------------------------------------------
# The CJK fallback font is cut down to the characters the game's texts use.
fonts="$cache/fonts"
mkdir -p "$fonts"
"$(command -v /usr/bin/python3 || command -v python3)" "$root/tools/web/subset_fonts.py" "$root" "$fonts"

emcmake cmake -S "$root" -B "$cache/build-game" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DLUMORA_WEB_FONTS="$fonts" \
  -DLUMORA_BENCH=OFF > "$cache/build-game.log" 2>&1 || { tail -30 "$cache/build-game.log"; exit 1; }
cmake --build "$cache/build-game" -j "$jobs" --target lumora
mkdir -p "$out"
for f in lumora.html lumora.js lumora.wasm lumora.data; do
  cp "$cache/build-game/$f" "$out/$f"
done
echo "Built $out/lumora.html"
