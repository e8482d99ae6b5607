#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, builds, and then either starts
# the game ("play") or runs every test ("test"). Safe to run again: installs only
# missing packages and rebuilds incrementally.
#
#   tools/setup.sh play [--jobs N] [game options]   builds the game alone and starts it
#   tools/setup.sh test [--jobs N]                   builds and runs every test, the web build's too
#
# --jobs N: parallel compile jobs (default: every core). LUMORA_SKIP_WEB=1 skips
# the web build and its browser tests (they are a failure under CI=true when
# they cannot run, never a silent skip).
set -euo pipefail

mode="${1:-play}"
shift || true
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
case "${1:-}" in
  --jobs|-j)
    [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs needs a positive number" >&2; exit 2; }
    jobs="$2"; shift 2 ;;
  --jobs=*)
    jobs="${1#--jobs=}"; shift
    [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "--jobs needs a positive number" >&2; exit 2; } ;;
esac

packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev
  libbox2d-dev zlib1g-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  vorbis-tools python3-matplotlib
  fonts-quicksand fonts-wqy-microhei
  lintian appstream
  xvfb openbox xdotool x11-utils libx11-dev
)
# The web build and its browser tests (tools/web/build.sh checks the same).
if [ "$mode" = test ] && [ "${LUMORA_SKIP_WEB:-}" != 1 ]; then
  packages+=(emscripten binaryen dpkg-dev python3-fonttools chromium python3-websocket zopfli)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

build() { # dir, extra cmake args... (every target; BUILD_TARGET=name for one)
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

case "$mode" in
  play)
    # The game alone: the tests, tools and icons are the test command's.
    BUILD_TARGET=lumora build "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DLUMORA_BENCH=OFF
    exec "$root/build/release/lumora" "$@"
    ;;
  test)
    # Warnings are errors here, and a second build runs the tests under
    # AddressSanitizer and UndefinedBehaviorSanitizer.
    build "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMORA_WERROR=ON -DLUMORA_BENCH=ON
    # Includes must point down the layers (cmake/layers.txt), read from what the
    # compiler included; the offending include is printed.
    python3 "$root/tools/check_layers.py" "$root" --build "$root/build/test"
    build "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DLUMORA_WERROR=ON -DLUMORA_SANITIZE=ON -DLUMORA_BENCH=OFF
    # The readers of outside input (levels, saves, scripts) as libFuzzer targets.
    build "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DLUMORA_FUZZ=ON \
      -DLUMORA_BENCH=OFF
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    echo "== tests =="
    ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"
    echo "== tests under sanitizers =="
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"
    # A minute per target, starting from the shipped files; a crash, a sanitizer
    # report or an input taking over ten seconds fails, and the input is kept in
    # build/fuzz/fuzz to become a regression fixture.
    echo "== fuzzing =="
    ctest --test-dir "$root/build/fuzz" --output-on-failure -j 3
    # The browser build (its libraries come from a cache outside the clone,
    # so only the game is compiled after the first run), played by touch in
    # headless Chromium, and its frame rate against a bare WebGL page. The
    # scripts need Debian's Python (python3-websocket).
    echo "== web build in headless Chromium =="
    if [ "${LUMORA_SKIP_WEB:-}" = 1 ]; then
      echo "skipped: LUMORA_SKIP_WEB=1"
    else
      LUMORA_NATIVE_BUILD="$root/build/test" bash "$root/tools/web/build.sh" --jobs "$jobs"
      /usr/bin/python3 "$root/tools/web/test_web.py" --desktop "$root/build/test/lumora"
      /usr/bin/python3 "$root/tools/web/test_my_levels_web.py" --desktop "$root/build/test/lumora"
      /usr/bin/python3 "$root/tools/web/bench_web.py"
    fi
    # CI, as root on a machine of its own, also installs the .deb as a player
    # would and removes it again.
    if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
      echo "== package install =="
      bash "$root/tools/check_package.sh" "$root/build/test" --system
    fi
    ;;
  *)
    echo "usage: tools/setup.sh play [--jobs N] [game options] | test [--jobs N]" >&2
    exit 2
    ;;
esac
