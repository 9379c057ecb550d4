#!/usr/bin/env bash
# The window's faults, each under an Xvfb of its own: a stop signal keeps the
# recording and exits with 128 + the signal; a recording that fails ends the run
# with status 1; Ctrl+F7 twice within a second makes two recordings under free
# names in --capture-dir; the X server going away leaves no temporary file and no
# ffmpeg behind.
#
#   tests/window/window_faults.sh build/src/host/littleintro
#
# Needs Xvfb (package xvfb) and xdotool.
set -u
bin=$(realpath "$1")
# shellcheck source=tests/processes.sh
. "$(dirname "$(realpath "$0")")/../processes.sh"
work=$(mktemp -d)
xvfb=
stop_x() { [ -n "$xvfb" ] && kill -KILL "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null; xvfb=; }
trap 'stop_x; unmount_exfat "$work/stick"; rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_x() {  # a fresh X server; sets DISPLAY
  stop_x
  rm -f display
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>display 2>/dev/null &
  xvfb=$!
  until_true 10 test -s display || fail "Xvfb did not start"
  DISPLAY=":$(cat display)"
  export DISPLAY
}
window() {  # window ARGUMENTS...: the intro in a 640x480 window, in a process group of its own
  setsid "$bin" --scale 1 --clock 00:00 "$@" 2>err.txt &
  pid=$!
}
endless=(--keys "5=39,6=B9")

# A stop signal to the window's process group, as the terminal sends Ctrl+C.
# signal | status | recording
for entry in "INT|130|int.gif" "TERM|143|term.mkv" "QUIT|131|quit.gif"; do
  IFS='|' read -r signal expected file <<<"$entry"
  have "$file" || { echo "skip: SIG$signal into $file: not in this build or on this machine"; continue; }
  start_x
  window "${endless[@]}" --record "$file"
  until_true 60 writing || fail "SIG$signal: $file was never begun"
  kill -s "$signal" -- "-$pid"
  reap "$pid" "SIG$signal to the window"
  [ "$status" -eq "$expected" ] || fail "SIG$signal to the window exited $status, not $expected: $(cat err.txt)"
  whole_recording "$file" || fail "SIG$signal: $file is not a whole recording"
  no_leftovers "SIG$signal to the window"
done

# A window started with stderr closed: the X connection must not take fd 2, where
# the messages would corrupt it (and hang the window in a reply for good).
if have closed.gif; then
  start_x
  setsid "$bin" --scale 1 --clock 00:00 "${endless[@]}" --record closed.gif 2>&- &
  pid=$!
  until_true 60 writing || fail "stderr closed: the window's recording was never begun"
  kill -s TERM -- "-$pid"
  reap "$pid" "SIGTERM to a window with stderr closed"
  [ "$status" -eq 143 ] || fail "SIGTERM to a window with stderr closed exited $status, not 143"
  whole_gif closed.gif || fail "stderr closed: closed.gif is not a whole recording"
  no_leftovers "a window with stderr closed"
fi

# ffmpeg killed under a window's recording: the run goes on to the intro's end, and
# then exits with status 1.
if have_ffmpeg; then
  start_x
  window --fps 20 --keys 5=39,6=B9,20=01,25=81,125=01 --record lost.mkv
  until_true 60 writing || fail "ffmpeg killed: the video was never begun"
  kill -KILL "$(children "$pid")"
  reap "$pid" "ffmpeg killed under the window"
  [ "$status" -eq 1 ] || fail "ffmpeg killed under the window: exited $status, not 1"
  grep -q "no recording made" err.txt || fail "ffmpeg killed under the window: said $(cat err.txt)"
  [ -e lost.mkv ] && fail "ffmpeg killed under the window: lost.mkv was made"
  no_leftovers "ffmpeg killed under the window"
fi

# Ctrl+F7 four times within a second or so: two recordings, the first free names in
# --capture-dir, past a capture already there.
if have take.gif && command -v xdotool >/dev/null; then
  start_x
  mkdir captures
  echo "an earlier capture" >captures/littleintro-0001.gif
  window "${endless[@]}" --capture-dir captures
  id=$(timeout 30 xdotool search --sync --name '^littleintro' | head -n 1)
  xdotool windowfocus --sync "$id"
  for _ in on off on off; do
    xdotool key ctrl+F7
    sleep 0.2
  done
  kill -TERM "$pid"
  reap "$pid" "Ctrl+F7"
  [ "$status" -eq 143 ] || fail "Ctrl+F7: exited $status, not 143: $(cat err.txt)"
  [ "$(cat captures/littleintro-0001.gif)" = "an earlier capture" ] || fail "Ctrl+F7 replaced an earlier capture"
  for name in littleintro-0002.gif littleintro-0003.gif; do
    whole_gif "captures/$name" || fail "Ctrl+F7: captures/$name is not a whole recording: $(cat err.txt)"
  done
  no_leftovers "Ctrl+F7"
else
  echo "skip: Ctrl+F7: no GIF recorder or no xdotool"
fi

# focus_window PID: the window of that process, focused for xdotool's keys.
focus_window() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --all --pid "$1" --name '^littleintro' | head -n 1)
  xdotool windowfocus --sync "$id"
}
count_temporaries() { [ "$(temporaries | wc -l)" -ge "$1" ]; }

# Two windows with one --capture-dir: both start a recording under the same free
# name; the one that stops second takes the next free name, and nothing is lost.
if have take.gif && command -v xdotool >/dev/null; then
  start_x
  mkdir both
  window "${endless[@]}" --capture-dir both
  first=$pid
  setsid "$bin" --scale 1 --clock 00:00 "${endless[@]}" --capture-dir both 2>err-second.txt &
  second=$!
  for p in "$first:1" "$second:2"; do
    focus_window "${p%%:*}"
    xdotool key ctrl+F7
    until_true 30 count_temporaries "${p##*:}" || fail "two windows: recording ${p##*:} was never begun"
  done
  for p in "$first:0001" "$second:0002"; do
    focus_window "${p%%:*}"
    xdotool key ctrl+F7
    until_true 30 test -e "both/littleintro-${p##*:}.gif" || fail "two windows: littleintro-${p##*:}.gif was not made"
  done
  kill -TERM "$first" "$second"
  reap "$first" "the first of two windows"
  reap "$second" "the second of two windows"
  [ "$status" -eq 143 ] || fail "the second of two windows exited $status, not 143: $(cat err-second.txt)"
  grep -qF "recorded both/littleintro-0002.gif" err-second.txt || fail "the second window said: $(cat err-second.txt)"
  for name in littleintro-0001.gif littleintro-0002.gif; do
    whole_gif "both/$name" || fail "two windows: both/$name is not a whole recording"
  done
  no_leftovers "two windows"
fi

# Captures on an exFAT stick (through FUSE, as desktops mount one), where a rename
# cannot refuse to replace and no file can be linked: Ctrl+F5, and Ctrl+F7 twice,
# save under the first free names, past a capture already there.
if ! command -v xdotool >/dev/null; then
  echo "skip: captures on exFAT: no xdotool"
elif mount_exfat stick; then
  start_x
  echo "an earlier capture" >stick/littleintro-0001.png
  window "${endless[@]}" --capture-dir stick
  focus_window "$pid"
  xdotool key ctrl+F5
  until_true 30 test -e stick/littleintro-0002.png || fail "Ctrl+F5 on exFAT saved nothing: $(cat err.txt)"
  xdotool key ctrl+F7
  until_true 30 writing || fail "Ctrl+F7 on exFAT: the recording was never begun: $(cat err.txt)"
  xdotool key ctrl+F7
  until_true 30 test -e stick/littleintro-0001.gif || fail "Ctrl+F7 on exFAT saved nothing: $(cat err.txt)"
  kill -TERM "$pid"
  reap "$pid" "captures on exFAT"
  [ "$status" -eq 143 ] || fail "captures on exFAT: exited $status, not 143: $(cat err.txt)"
  [ "$(cat stick/littleintro-0001.png)" = "an earlier capture" ] || fail "Ctrl+F5 on exFAT replaced an earlier capture"
  python3 -c "import sys; sys.exit(open(sys.argv[1], 'rb').read(8) != b'\x89PNG\r\n\x1a\n')" \
    stick/littleintro-0002.png || fail "Ctrl+F5 on exFAT: littleintro-0002.png is no PNG"
  whole_gif stick/littleintro-0001.gif || fail "Ctrl+F7 on exFAT: littleintro-0001.gif is not a whole recording"
  no_leftovers "captures on exFAT"
  unmount_exfat stick
else
  echo "skip: captures on exFAT through FUSE: $skip"
fi

# The X server gone under a recording: the program ends (Xlib calls exit), and
# neither the temporary file nor ffmpeg is left.
for file in gone.gif gone.mkv; do
  have "$file" || { echo "skip: the X server gone under $file: not in this build or on this machine"; continue; }
  start_x
  window "${endless[@]}" --record "$file"
  until_true 60 writing || fail "X gone: $file was never begun"
  ffmpeg=$(children "$pid")
  stop_x
  reap "$pid" "the X server gone under $file"
  [ "$status" -ne 0 ] || fail "the X server gone under $file: exited 0"
  [ -n "$ffmpeg" ] && running "$ffmpeg" && fail "the X server gone under $file: ffmpeg is left" && kill -KILL "$ffmpeg"
  [ -e "$file" ] && fail "the X server gone under $file: $file was made"
  no_leftovers "the X server gone under $file"
done

if [ "$failures" -eq 0 ]; then echo "window faults: all passed"; else echo "window faults: $failures failed"; fi
[ "$failures" -eq 0 ]
