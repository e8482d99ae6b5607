# The libraries of the web build, compiled from Debian's source packages.
# Sourced by tools/web/build.sh, which sets: src (unpacked sources, shared by
# every library set), prefix (this set's install folder), jobs. The library set
# is keyed by this file's text, the source versions and the compiler version,
# so a change here builds a new set beside the old one.
#
# Each library is built once: a stamp in the prefix marks it done.

fetch() { # source package -> prints its unpacked folder, $src/PACKAGE=VERSION
  local pkg="$1" version plain dir dsc
  mkdir -p "$src/dl"
  # The newest version first; a mirror may lack the sources of a security
  # update, so older versions of the same release are tried after it.
  for version in $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}' | sort -rV | uniq); do
    plain="${version#*:}" # no epoch in file names
    dir="$src/$pkg=$plain"
    if [ ! -d "$dir" ]; then
      dsc="$src/dl/${pkg}_${plain}.dsc"
      [ -f "$dsc" ] || (cd "$src/dl" && apt-get source -qq --download-only "$pkg=$version" >/dev/null 2>&1) || continue
      [ -f "$dsc" ] || continue
      rm -rf "$dir.tmp"
      dpkg-source --no-check -x "$dsc" "$dir.tmp" >/dev/null && mv "$dir.tmp" "$dir" || continue
    fi
    echo "$pkg=$plain" >> "$prefix/.sources"
    echo "$dir"
    return 0
  done
  echo "Could not fetch the source package $pkg (are deb-src entries reachable?)" >&2
  return 1
}

stamp() { echo "$prefix/.built-$1"; }

cmake_dep() { # name, source dir, cmake args...
  local name="$1" dir="$2"; shift 2
  [ -f "$(stamp "$name")" ] && return 0
  [ -d "$dir" ] || { echo "No source folder for $name" >&2; exit 1; }
  echo "== building $name for the web =="
  local b="$prefix/../build-${prefix##*/}-$name"
  rm -rf "$b"
  # Built for size like the game, and as link-time-optimisable code so the
  # final link drops what the game never calls (every byte is downloaded).
  emcmake cmake -S "$dir" -B "$b" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -flto -DNDEBUG" -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -flto -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" > "$b.log" 2>&1 \
    || { tail -30 "$b.log"; exit 1; }
  cmake --build "$b" -j "$jobs" >> "$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  cmake --install "$b" >> "$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  rm -rf "$b"
  touch "$(stamp "$name")"
}

zlib_dep() { # zlib's own configure script (Debian's copy lacks what its CMake file wants)
  local dir="$1"
  [ -f "$(stamp zlib)" ] && return 0
  [ -d "$dir" ] || { echo "No source folder for zlib" >&2; exit 1; }
  echo "== building zlib for the web =="
  local b="$prefix/../build-${prefix##*/}-zlib"
  rm -rf "$b" && cp -r "$dir" "$b"
  (cd "$b" && CFLAGS="-Oz -flto" emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a \
    && emmake make install) > "$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  rm -rf "$b"
  touch "$(stamp zlib)"
}

# FreeType with only the modules the game's fonts use: both are TrueType
# (glyf outlines), drawn anti-aliased with the auto-hinter. The other font
# drivers (Type 1, CFF, CID, PFR, Type 42, Windows, PCF, BDF) and the SDF and
# SVG renderers are never asked for; leaving them out of the module list lets
# the linker drop them from the download. Prints the patched copy's folder.
freetype_source() { # unpacked source dir
  local dir="$1" copy="$prefix/../src-${prefix##*/}-freetype"
  if [ ! -f "$(stamp freetype)" ]; then
    rm -rf "$copy" && cp -r "$dir" "$copy"
    cat > "$copy/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
  fi
  echo "$copy"
}

headers_dep() { # name, source include dir
  local name="$1" dir="$2"
  [ -f "$(stamp "$name")" ] && return 0
  [ -d "$dir" ] || { echo "No source folder for $name" >&2; exit 1; }
  mkdir -p "$prefix/include"
  cp -r "$dir"/. "$prefix/include/"
  touch "$(stamp "$name")"
}

# The source packages, in build order; build.sh keys the set by their versions.
web_source_packages=(libsdl2 libogg libvorbis freetype libsdl2-ttf zlib libpng1.6 libsdl2-image libsdl2-mixer
  box2d nlohmann-json3 cli11)

build_web_libs() {
  cmake_dep sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  # CMake cannot read type sizes out of a wasm test program; these are wasm32's.
  local sizes=() t
  for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
    sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
  done
  cmake_dep ogg "$(fetch libogg)" -DINSTALL_DOCS=OFF "${sizes[@]}"
  cmake_dep vorbis "$(fetch libvorbis)"
  # zlib first: FreeType then uses this one (the game links it too) instead of
  # compiling its own copy, whose symbols would clash with it.
  zlib_dep "$(fetch zlib)"
  cmake_dep freetype "$(freetype_source "$(fetch freetype)")" -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  rm -rf "$prefix/../src-${prefix##*/}-freetype"
  cmake_dep sdl2-ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  cmake_dep png "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  cmake_dep sdl2-image "$(fetch libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF
  cmake_dep sdl2-mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF
  cmake_dep box2d "$(fetch box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  headers_dep nlohmann-json "$(fetch nlohmann-json3)/single_include"
  headers_dep cli11 "$(fetch cli11)/include"
}
