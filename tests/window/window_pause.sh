#!/usr/bin/env bash
# The window's pause under Xvfb, keys pressed with xdotool: Pause holds the intro
# between two reads (the picture held, "paused" in the title bar) while the host
# keys still act, Alt+Pause goes on, and the frames after it are the headless
# run's; --reduced-motion starts paused; a pace above twice the refresh is named in
# the title bar.
#
#   tests/window/window_pause.sh build/src/host/littleintro
#
# Needs Xvfb (package xvfb), xdotool and ImageMagick (compare).
set -u
bin=$(realpath "$1")
# shellcheck source=tests/processes.sh
. "$(dirname "$(realpath "$0")")/../processes.sh"
work=$(mktemp -d)
xvfb=
pid=
stop_x() { [ -n "$xvfb" ] && kill -KILL "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null; xvfb=; }
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; stop_x; rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -f display
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>display 2>/dev/null &
xvfb=$!
until_true 10 test -s display || { echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=":$(cat display)"
export DISPLAY

window() {  # window ARGUMENTS...: the intro in a 640x480 window; sets pid and id
  "$bin" --scale 1 --clock 00:00 "$@" 2>err.txt &
  pid=$!
  id=$(timeout 30 xdotool search --sync --name '^littleintro' | head -n 1)
  [ -n "$id" ] && xdotool windowfocus --sync "$id"
}
title_has() { xdotool getwindowname "$id" 2>/dev/null | grep -q -- "$1"; }
title_lacks() { ! title_has "$1"; }

# Paused in the first routine at 10 reads a second: two screenshots 2 s apart are
# the same picture, and the run, which would have reached its limit meanwhile,
# goes on only after Alt+Pause, its later snapshot equal to the headless one.
keys=2=39,3=B9
"$bin" --headless --clock 00:00 --keys "$keys" --max-reads 80 --snapshot 75:late.png 2>/dev/null
mkdir shots
window --fps 10 --keys "$keys" --max-reads 80 --snapshot 75:shown-late.png --capture-dir shots
sleep 1
xdotool key Pause
until_true 10 title_has "paused" || fail "Pause: the title bar says $(xdotool getwindowname "$id")"
xdotool key ctrl+F5
until_true 10 test -s shots/littleintro-0001.png || fail "Ctrl+F5 while paused saved nothing"
sleep 2
xdotool key ctrl+F5
until_true 10 test -s shots/littleintro-0002.png || fail "a second Ctrl+F5 while paused saved nothing"
sleep 6
running "$pid" || fail "paused at 10 reads a second, the run still reached its 80th read"
if [ -s shots/littleintro-0002.png ] &&
    [ "$(compare -metric AE shots/littleintro-0001.png shots/littleintro-0002.png null: 2>&1)" != 0 ]; then
  fail "the picture moved while paused"
fi
xdotool key alt+Pause
until_true 10 title_lacks "paused" || fail "Alt+Pause: the title bar still says $(xdotool getwindowname "$id")"
reap "$pid" "paused and gone on"
pid=
[ "$status" -eq 3 ] || fail "paused and gone on: exited $status, not 3: $(cat err.txt)"
cmp -s late.png shown-late.png || fail "the snapshot after the pause differs from the headless run's"

# --reduced-motion: paused from the start, on the title; Pause goes on.
window --reduced-motion --max-reads 5
until_true 10 title_has "paused" || fail "--reduced-motion: the title bar says $(xdotool getwindowname "$id")"
sleep 1
running "$pid" || fail "--reduced-motion did not start paused"
xdotool key Pause
reap "$pid" "--reduced-motion, gone on"
pid=
[ "$status" -eq 3 ] || fail "--reduced-motion, gone on: exited $status, not 3: $(cat err.txt)"

# Above twice the refresh the title bar warns; at twice, or with reduced motion
# (which holds the pace at twice), it does not.
# speed keys | options | warned
for entry in "ctrl+F12 ctrl+F12||yes" "ctrl+F12||no" "ctrl+F12 ctrl+F12 ctrl+F12|--reduced-motion|no"; do
  IFS='|' read -r presses options warned <<<"$entry"
  # shellcheck disable=SC2086
  window $options
  [ -n "$options" ] && xdotool key Pause
  for press in $presses; do xdotool key "$press"; done
  sleep 0.5
  if [ "$warned" = yes ]; then
    until_true 10 title_has "flash more" || fail "$presses: no warning in $(xdotool getwindowname "$id")"
  else
    title_lacks "flash more" || fail "$presses $options: warned, $(xdotool getwindowname "$id")"
  fi
  kill -TERM "$pid"
  reap "$pid" "the speed warning"
  pid=
done

if [ "$failures" -eq 0 ]; then echo "window pause: all passed"; else echo "window pause: $failures failed"; fi
[ "$failures" -eq 0 ]
