#!/usr/bin/env bash
# F11 and Alt+Enter on a real X server (Xvfb), with a window manager (openbox)
# and without one: fullscreen must make the window itself cover the display,
# leaving it must bring back the plain window, and a start in fullscreen must
# open that way. Without a window manager nothing answers a fullscreen
# request, so a game that only asks draws the display's size into its old
# window (a corner of the picture shows).
#   bash tests/tools/window_fullscreen_x.sh build/test/lumora
# Xvfb, openbox, xdotool and xwininfo come from tools/setup.sh's package list.
set -euo pipefail
game="$(realpath "$1")"
fail() { echo "window_fullscreen_x: $*" >&2; exit 1; }
for tool in Xvfb openbox xdotool xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy # the test suite runs with the dummy driver

# The game window's geometry "X Y W H" as the X server has it.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                          /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}
# One run: waits for the window, sends each key (with a pause after) and records
# the window's geometry at the start and after each key.
run() { # name keys...
  local name="$1"; shift
  "$game" --data-dir "$work/data" --frames 100000 --quiet >"$work/$name.log" 2>&1 &
  local gp=$! wid=""
  for _ in $(seq 100); do
    wid="$(xdotool search --name '^Lumora' 2>/dev/null | head -1 || true)"
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { kill "$gp"; fail "$name: no window"; }
  sleep 1.5
  geometry "$wid" >"$work/$name.geo"
  for key in "$@"; do
    xdotool key --window "$wid" "$key"
    sleep 1.5
    geometry "$wid" >>"$work/$name.geo"
  done
  # A quit as the window's close button gives; a game that is gone already
  # ended on its own, which is a fault to show.
  kill -TERM "$gp" 2>/dev/null || {
    local rc=0
    wait "$gp" || rc=$?
    fail "$name: the game ended early (exit $rc): $(tail -5 "$work/$name.log")"
  }
  wait "$gp" || true
}

check_server() { # wm: 0 or 1
  local wm="$1" n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  local xp=$!
  pids+=("$xp")
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
  local wp=""
  if [ "$wm" = 1 ]; then openbox >"$work/openbox.log" 2>&1 & wp=$!; pids+=("$wp"); sleep 1; fi
  local what; what=$([ "$wm" = 1 ] && echo "under openbox" || echo "without a window manager")
  rm -rf "$work/data"

  # F11 in, Alt+Enter out.
  run toggle F11 alt+Return
  mapfile -t g <"$work/toggle.geo"
  [ "${g[1]}" = "0 0 1920 1080" ] || fail "$what: F11 left the window at ${g[1]} (was ${g[0]}), not 0 0 1920 1080"
  read -r _ _ w0 h0 <<<"${g[0]}"
  read -r _ _ w2 h2 <<<"${g[2]}"
  [ "$w2 $h2" = "$w0 $h0" ] || fail "$what: Alt+Enter brought back a ${w2}x${h2} window, not ${w0}x${h0}"

  # Fullscreen again and quit: the next start opens fullscreen, drawing at the
  # display's size into a window of that size.
  run leave-full F11
  run start-full
  mapfile -t g <"$work/start-full.geo"
  [ "${g[0]}" = "0 0 1920 1080" ] || fail "$what: a start in fullscreen opened the window at ${g[0]}"
  echo "$what: F11 fills the display, Alt+Enter gives back ${w0}x${h0}, fullscreen comes back at the next start"
  [ -n "$wp" ] && kill "$wp" 2>/dev/null || true
  kill "$xp" 2>/dev/null || true
  sleep 0.5
}

check_server 0
check_server 1
