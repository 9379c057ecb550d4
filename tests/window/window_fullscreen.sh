#!/usr/bin/env bash
# Fullscreen with no window manager to grant it (a bare X server, a kiosk), on a
# 3840x2160 screen: --fullscreen covers the whole screen, and the screen shows the
# picture as laid out for it; Alt+Enter gives the largest window that fits
# (2560x1920, centred), and Alt+Enter again the whole screen and the same picture.
#
#   tests/window/window_fullscreen.sh build/src/host/littleintro
#
# Needs Xvfb (package xvfb), xdotool, ImageMagick (import, compare) and python3.
set -u
bin=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/processes.sh
. "$here/../processes.sh"
work=$(mktemp -d)
xvfb=
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$xvfb" ] && kill -KILL "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

Xvfb -displayfd 5 -screen 0 3840x2160x24 -nolisten tcp 5>display 2>/dev/null &
xvfb=$!
until_true 10 test -s display || { echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=":$(cat display)"
export DISPLAY

# The title stands still, so the screen must be the picture presented at read 3.
"$bin" --fullscreen --fps 10 --clock 00:00 --capture-presented 3:shown.png 2>err.txt &
pid=$!
id=$(timeout 30 xdotool search --sync --name '^littleintro' | head -n 1)
[ -n "$id" ] || { echo "FAIL: no window: $(cat err.txt)"; exit 1; }
until_true 10 test -s shown.png || fail "nothing presented at read 3"

geometry() { xdotool getwindowgeometry --shell "$id" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ {printf "%s ", $2}'; }
placed() { [ "$(geometry)" = "$1" ]; }
same_screen() { import -window root screen.png && [ "$(compare -metric AE shown.png screen.png null: 2>&1)" = 0 ]; }
screen_shows() {  # a few looks at the screen, half a second apart (each takes a while)
  for _ in 1 2 3 4 5 6 7 8 9 10; do same_screen && return 0; sleep 0.5; done
  return 1
}
toggle() { xdotool windowfocus --sync "$id" key alt+Return; }

whole="0 0 3840 2160 "
until_true 10 placed "$whole" || fail "--fullscreen: the window is at $(geometry)(x y width height), not the screen"
screen_shows || fail "--fullscreen: the screen is not the picture presented"
toggle
until_true 10 placed "640 120 2560 1920 " || fail "Alt+Enter out of fullscreen: the window is at $(geometry)"
toggle
until_true 10 placed "$whole" || fail "Alt+Enter into fullscreen: the window is at $(geometry)"
screen_shows || fail "Alt+Enter into fullscreen: the screen is not the picture presented"

python3 "$here/close_window.py" "$id" || fail "cannot close the window"
reap "$pid" "closed"
pid=
[ "$status" -eq 0 ] || fail "closed: exited $status, not 0: $(cat err.txt)"
[ "$failures" -eq 0 ] && echo "fullscreen with no window manager: the whole screen, the picture laid out for it, and back"
[ "$failures" -eq 0 ]
