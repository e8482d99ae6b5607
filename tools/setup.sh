#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, builds, and then either starts
# the game ("play") or runs every test ("test"). Safe to run again: installs only
# missing packages and rebuilds incrementally.
set -euo pipefail

mode="${1:-play}"
shift || true
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libvorbis-dev
  libbox2d-dev zlib1g-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  vorbis-tools python3-matplotlib
  fonts-quicksand fonts-wqy-microhei
  lintian appstream
  xvfb openbox
)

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

build() { # dir, extra cmake args...
  local dir="$1"; shift
  cmake -S "$root" -B "$dir" "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  play)
    build "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DLUMORA_BENCH=OFF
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
    # The browser build, when tools/web/build.sh has made it and Chromium is
    # here; otherwise it says why it is skipped.
    echo "== web build in headless Chromium =="
    py=python3
    [ -x /usr/bin/python3 ] && py=/usr/bin/python3
    "$py" "$root/tools/web/test_web.py" --desktop "$root/build/test/lumora"
    # CI, as root on a machine of its own, also installs the .deb as a player
    # would and removes it again.
    if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
      echo "== package install =="
      bash "$root/tools/check_package.sh" "$root/build/test" --system
    fi
    ;;
  *)
    echo "usage: tools/setup.sh play [game options] | test" >&2
    exit 2
    ;;
esac
