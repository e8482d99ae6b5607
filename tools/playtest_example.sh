#!/usr/bin/env bash
# Plays levels 1 to 3 headless with the analytics log on, as a small group of
# players might (wins, falls, a revive, attempts left unfinished), and draws the
# playtest report of that log. Writes docs/playtest/analytics.jsonl and
# docs/playtest/report.png, the example the README shows.
#   bash tools/playtest_example.sh [path/to/lumora]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/lumora}"
out="$root/docs/playtest"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# level, extra flags, taps ("frame side" separated by |)
runs=(
  "1||20 R|76 R"
  "1||20 R|76 L"
  "1||20 R|76 R"
  "2||20 R|90 R"
  "2||20 R|90 L|146 L"
  "2|--revive accept|20 R|90 L|146 L|400 R|450 R|500 R"
  "2||20 R|90 L|146 R|190 R"
  "2||20 R|90 L|146 R|190 R"
  "3||20 R|76 R|94 L"
  "3||20 R|76 L"
  "3||20 R|76 R|94 R|130 R"
  "3||20 R|76 R|94 R|120 L"
  "3||20 R|50 R|80 R|94 R|120 L|150 L"
)
for run in "${runs[@]}"; do
  IFS='|' read -r level flags taps <<<"$run"
  tr '|' '\n' <<<"$taps" >"$work/run.taps"
  # shellcheck disable=SC2086 # flags are words
  "$game" --headless --quiet --analytics --data-dir "$work/data" --level "$level" \
    --taps "$work/run.taps" --seconds 30 $flags >/dev/null
done
cp "$work/data/analytics.jsonl" "$out/analytics.jsonl"
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" "$root/tools/playtest_report.py" "$out/analytics.jsonl" --out "$out/report.png" \
  --title "Playtest: levels 1 to 3, 13 headless runs"
