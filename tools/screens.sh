#!/bin/bash
# Takes the screenshots in docs/screens/ at phone (1080x1920) and desktop
# (1920x1080) sizes:
#   bash tools/screens.sh build/release/lumora docs/screens
# tools/screens.script walks the screens from a fresh data folder; for the
# save-failure alert a folder stands where the save's temporary file would go,
# so the save of a win fails as it does on a full or read-only disk.
set -euo pipefail
lumora=$(realpath "$1")
out=$(realpath "${2:-docs/screens}")
tools=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 1080x1920 1920x1080; do
    rm -rf "$work/shots" "$work/data" && mkdir -p "$work/shots" "$work/data/userData.dat.tmp"
    (cd "$work/shots" && "$lumora" --headless --quiet --size "$size" --data-dir "$work/fresh-$size" \
        --script "$tools/screens.script" &&
        { "$lumora" --headless --quiet --size "$size" --data-dir "$work/data" \
            --script "$tools/alert-screen.script" 2>"$work/alert.log" || { cat "$work/alert.log"; exit 1; }; })
    (cd "$work/shots" && "$lumora" --headless --quiet --size "$size" --data-dir "$work/skins-$size" \
        --script "$tools/skin-screens.script" &&
        "$lumora" --headless --quiet --debug --size "$size" --data-dir "$work/debug-$size" \
        --script "$tools/debug-screen.script" &&
        "$lumora" --headless --quiet --size "$size" --data-dir "$work/hud-$size" --level 6 --seconds 2 \
        --script "$tools/hud-screen.script" >/dev/null)
    # The booster screens start from a save of their own; their level list is
    # the same picture as the one above.
    rm -rf "$work/boosters" && mkdir -p "$work/boosters"
    (cd "$work/boosters" && "$lumora" --headless --quiet --size "$size" --data-dir "$work/boosters-$size" \
        --boosters on --script "$tools/booster-screens.script" && rm levels.png && mv ./*.png "$work/shots/")
    # The editor, on a level built by its script from a fresh folder.
    (cd "$work/shots" && "$lumora" --headless --quiet --size "$size" --data-dir "$work/editor-$size" \
        --script "$tools/editor-screens.script")
    # My levels, on a folder holding a proven level and two unproven ones.
    rm -rf "$work/mylevels-$size" && cp -r "$tools/mylevels-seed" "$work/mylevels-$size"
    (cd "$work/shots" && "$lumora" --headless --quiet --size "$size" --data-dir "$work/mylevels-$size" \
        --script "$tools/mylevels-screens.script")
    for shot in "$work"/shots/*.png; do
        cp "$shot" "$out/$(basename "$shot" .png)-$size.png"
    done
done
echo "screenshots in $out"
