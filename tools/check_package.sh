#!/usr/bin/env bash
# Builds the .debs of a build with CPack and checks them: lintian finds no
# error or warning, the AppStream metainfo validates, the game's dependencies
# and files, the level solver only in lumora-tools, and the game unpacked from
# its package running on its own. With --system it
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
tools_deb="$(ls "$work"/out/lumora-tools_*.deb 2>/dev/null || true)"
if [ -x "$build/lumora-solve" ]; then [ -f "$tools_deb" ] || fail "the level solver is built but cpack made no lumora-tools"; fi
command -v lintian >/dev/null || fail "lintian is missing (tools/setup.sh installs it)"
for d in "$deb" $tools_deb; do
  # --fail-on warning: an error or a warning fails; info and pedantic notes do not.
  lintian --fail-on error,warning --tag-display-limit 0 "$d" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian finds fault with $(basename "$d")"; }
done
depends="$(dpkg-deb -f "$deb" Depends)"
for need in libsdl2-2.0-0 libsdl2-mixer-2.0-0 fonts-quicksand; do
  case "$depends" in *"$need"*) ;; *) fail "Depends lacks $need: $depends" ;; esac
done
# Listed once: `grep -q` leaving a pipe early would fail it under pipefail.
listing="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for f in ./usr/games/lumora ./usr/share/lumora/GameSettings.json ./usr/share/applications/lumora.desktop \
         ./usr/share/icons/hicolor/512x512/apps/lumora.png ./usr/share/metainfo/lumora.metainfo.xml \
         ./usr/share/man/man6/lumora.6.gz ./usr/share/doc/lumora/copyright; do
  grep -qx -- "$f" <<<"$listing" || fail "the package lacks $f"
done
if grep -q -- '-solve' <<<"$listing"; then fail "the player's package holds the level solver"; fi
if [ -f "$tools_deb" ]; then
  tools_listing="$(dpkg-deb -c "$tools_deb" | awk '{print $6}')"
  for f in ./usr/bin/lumora-solve ./usr/share/man/man6/lumora-solve.6.gz; do
    grep -qx -- "$f" <<<"$tools_listing" || fail "lumora-tools lacks $f"
  done
  case "$(dpkg-deb -f "$tools_deb" Depends)" in *"lumora (= "*) ;; *) fail "lumora-tools does not depend on its lumora" ;; esac
fi
dpkg-deb -x "$deb" "$work/root"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (tools/setup.sh installs appstream)"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/lumora.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "the metainfo does not validate"; }
(cd / && env -u LUMORA_RESOURCES "$work/root/usr/games/lumora" --version) | grep -q '^Lumora v ' || fail "--version failed"
(cd / && env -u LUMORA_RESOURCES "$work/root/usr/games/lumora" --headless --frames 60 --quiet --data-dir "$work/data") ||
  fail "the unpacked game did not run"

if [ "$system" = "--system" ]; then
  (cd "$work/out" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./lumora_*.deb >/dev/null)
  version="$(/usr/games/lumora --version)"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq lumora >/dev/null
  case "$version" in "Lumora v "*) ;; *) fail "installed lumora --version printed: $version" ;; esac
  echo "installed and removed: $version"
fi
echo "package ok: $(basename "$deb")"
