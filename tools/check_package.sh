#!/usr/bin/env bash
# Builds the .deb of a build with CPack and checks it: its dependencies, its
# files, and the game unpacked from it running on its own. With --system it
# also installs it the way a player would (`apt-get install ./lumora_*.deb`),
# runs `lumora --version` and removes it again (root only; CI does this).
#   bash tools/check_package.sh BUILD_DIR [--system]
set -euo pipefail
build="$(cd "$1" && pwd)"
system="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/lumora_*.deb)"
[ -f "$deb" ] || fail "cpack made no .deb"
depends="$(dpkg-deb -f "$deb" Depends)"
for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 fonts-quicksand; do
  case "$depends" in *"$need"*) ;; *) fail "Depends lacks $need: $depends" ;; esac
done
# Listed once: `grep -q` leaving a pipe early would fail it under pipefail.
listing="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/bin/lumora ./usr/share/lumora/GameSettings.json ./usr/share/applications/lumora.desktop \
         ./usr/share/icons/hicolor/512x512/apps/lumora.png; do
  grep -qx -- "$f" <<<"$listing" || fail "the package lacks $f"
done
dpkg-deb -x "$deb" "$work/root"
(cd / && env -u LUMORA_RESOURCES "$work/root/usr/bin/lumora" --version) | grep -q '^Lumora v ' || fail "--version failed"
(cd / && env -u LUMORA_RESOURCES "$work/root/usr/bin/lumora" --headless --frames 60 --quiet --data-dir "$work/data") ||
  fail "the unpacked game did not run"

if [ "$system" = "--system" ]; then
  (cd "$work/out" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./lumora_*.deb >/dev/null)
  version="$(lumora --version)"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq lumora >/dev/null
  case "$version" in "Lumora v "*) ;; *) fail "installed lumora --version printed: $version" ;; esac
  echo "installed and removed: $version"
fi
echo "package ok: $(basename "$deb")"
