#!/usr/bin/env bash
# The intro drawn into a window that another program made, as a screensaver's, under
# Xvfb: by --window-id, and by --root with XSCREENSAVER_WINDOW as XScreenSaver runs
# it. The X server's own pixels of that window are read back (ImageMagick's import)
# and held to what the intro presented there, at the window's size.
#
#   tests/window/screensaver.sh build/src/host/littleintro
#
# Needs Xvfb, python3's tkinter (python3-tk) for the window and ImageMagick.
set -u
bin=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# shellcheck source=tests/processes.sh
. "$here/../processes.sh"
work=$(mktemp -d)
xvfb= maker= pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$maker" ] && kill "$maker" 2>/dev/null;
  [ -n "$xvfb" ] && kill -KILL "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

Xvfb -displayfd 5 -screen 0 800x600x24 -nolisten tcp 5>display 2>/dev/null &
xvfb=$!
until_true 10 test -s display || fail "Xvfb did not start"
export DISPLAY=":$(cat display)"
python3 "$here/foreign_window.py" 400x300 >window.txt &
maker=$!
until_true 20 test -s window.txt || { fail "no window was made"; exit 1; }
id=$(cat window.txt)
magenta() { convert "$1" -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' -format '%[fx:int(mean*w*h)]' info:; }
[ "$(import -window "$id" made.png && magenta made.png)" = 120000 ] || fail "the window made is not all magenta"

# case | how littleintro is started | its environment
for entry in "window-id|--window-id $id --keys 99999=39|" "root|--root|XSCREENSAVER_WINDOW=$id"; do
  IFS='|' read -r what options environment <<<"$entry"
  rm -f presented.png
  # shellcheck disable=SC2086 # the options are words
  env $environment "$bin" --clock 00:00 $options --capture-presented 40:presented.png 2>err.txt &
  pid=$!
  until_true 30 test -s presented.png || fail "$what: nothing was presented: $(cat err.txt)"
  # The title stands still until read 211, at 70 reads a second: the window shows
  # what was presented at read 40.
  import -window "$id" shown.png
  [ "$(identify -format %wx%h presented.png)" = 400x300 ] || fail "$what: drawn at $(identify -format %wx%h presented.png)"
  [ "$(compare -metric AE shown.png presented.png null: 2>&1)" = 0 ] || fail "$what: the window does not show the picture"
  [ "$(magenta shown.png)" = 0 ] || fail "$what: magenta is left in the window"
  running "$pid" || fail "$what: littleintro ended by itself"
  kill -TERM "$pid"
  reap "$pid" "$what"
  pid=
  [ "$status" -eq 143 ] || fail "$what: exited $status after SIGTERM, not 143: $(cat err.txt)"
done
# The window is another program's: it is still there when littleintro has gone.
xdotool getwindowname "$id" >/dev/null 2>&1 || fail "the window is gone"

if [ "$failures" -eq 0 ]; then echo "screensaver: all passed"; else echo "screensaver: $failures failed"; fi
[ "$failures" -eq 0 ]
