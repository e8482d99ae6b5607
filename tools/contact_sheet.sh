#!/usr/bin/env bash
# Draws docs/levels.png: every shipped level's start screen in a grid, to look
# for levels that look alike or broken.
#   bash tools/contact_sheet.sh [BUILD_DIR]     (default build/release)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
args=()
while IFS= read -r level; do
  name="$(basename "$level" .json)"
  # By number, so the heading on screen names the level too.
  "$build/lumora" --headless --quiet --size 270x480 --frames 3 --data-dir "$shots/data" \
    --level "${name#Level }" --screenshot "$shots/$name.png" >/dev/null
  args+=("$name" "$shots/$name.png")
done < <(ls "$root"/resources/GameLevels/*.json | sort -V)
"$build/lumora_contact_sheet" "$root/docs/levels.png" 10 "${args[@]}"
echo "wrote docs/levels.png ($(( ${#args[@]} / 2 )) levels)"
