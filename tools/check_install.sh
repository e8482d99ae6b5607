#!/usr/bin/env bash
# Checks the install tree of a build: `cmake --install` into a temporary
# prefix, the tree copied elsewhere, and the copy run with the source and build
# trees out of reach (hidden under empty mounts when the machine allows a mount
# namespace, as root does). Also checks that a copy missing a resource says so
# and exits 2 instead of reading the source tree.
#   bash tools/check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
if [ -x "$build/lumora-solve" ]; then
  [ -x "$work/prefix/bin/lumora-solve" ] || fail "the level solver is built but not installed"
fi
for f in games/lumora share/lumora/GameSettings.json share/lumora/GameLevels share/applications/lumora.desktop \
         share/metainfo/lumora.metainfo.xml share/man/man6/lumora.6.gz share/doc/lumora/copyright; do
  [ -e "$work/prefix/$f" ] || fail "install tree lacks $f"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$work/prefix/share/icons/hicolor/${size}x${size}/apps/lumora.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  # PNG signature, then the IHDR width and height.
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$icon is not a PNG"
  [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')" = "${size}x${size}" ] ||
    fail "$icon is not ${size}x${size}"
done
grep -q '^Exec=lumora$' "$work/prefix/share/applications/lumora.desktop" || fail "desktop entry does not start lumora"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$work/prefix/share/applications/lumora.desktop"; fi

cp -a "$work/prefix" "$work/elsewhere"
rm -rf "$work/prefix"
game="$work/elsewhere/games/lumora"
unset LUMORA_RESOURCES

# Runs the copied game with the source and build trees hidden when possible
# (the build tree first: it may lie inside the source tree).
run_isolated() {
  if unshare -m true 2>/dev/null; then
    unshare -m sh -c 'mount -t tmpfs none "$2" && mount -t tmpfs none "$1" && shift 2 && cd / && exec "$@"' \
      sh "$src" "$build" "$@"
  else
    (cd / && "$@")
  fi
}

# The version line must match the one source of the version, the generated header.
header="$build/generated/LumoraVersion.h"
want="Lumora v $(sed -n 's/.*kVersion = "\(.*\)";/\1/p' "$header") b$(sed -n 's/.*kBuildNumber = "\(.*\)";/\1/p' "$header")"
got="$(run_isolated "$game" --version)"
[ "$got" = "$want" ] || fail "--version printed '$got', not '$want'"
run_isolated "$game" --headless --frames 60 --quiet --data-dir "$work/data" || fail "the installed game did not run"

rm "$work/elsewhere/share/lumora/GameSettings.json"
set +e
msg="$(run_isolated "$game" --headless --frames 60 --quiet --data-dir "$work/data" 2>&1)"
code=$?
set -e
[ "$code" -eq 2 ] || fail "a copy missing GameSettings exited $code, not 2"
case "$msg" in *"$work/elsewhere/share/lumora"*) ;; *) fail "the error does not name the folder: $msg" ;; esac
[ "$(printf '%s\n' "$msg" | wc -l)" -eq 1 ] || fail "the error is more than one line: $msg"
echo "install tree ok"
