#!/usr/bin/env bash
# The game's window on a real X server (Xvfb) under a window manager (openbox):
# the position saved at quitting must bring the window back to the same place at
# the next start. The window manager puts the frame, title bar included, where
# the game asks; a saved position of the client area would move the window down
# by the title bar at every start.
#   bash tests/tools/window_under_x.sh build/test/lumora
# Xvfb and openbox come from tools/setup.sh's package list.
set -euo pipefail
game="$(realpath "$1")"
fail() { echo "window_under_x: $*" >&2; exit 1; }
for tool in Xvfb openbox; do command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"; done
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# A free display number: the first without a lock file.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"
export SDL_VIDEODRIVER=x11 # the test suite runs with the dummy driver
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

position() { # the saved window_x,window_y
  /usr/bin/env python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(d["window_x"], d["window_y"])' \
    "$work/data/prefs.json"
}
start() { SDL_AUDIODRIVER=dummy timeout 60 "$game" --data-dir "$work/data" --frames 60 --quiet || fail "the game did not run"; }

start # the first start is centred; its position is saved on quitting
first="$(position)"
start
second="$(position)"
start
third="$(position)"
[ "$first" = "$second" ] && [ "$second" = "$third" ] ||
  fail "the window moves from start to start: $first, then $second, then $third"
echo "window position kept across starts: $first"
