#!/bin/sh
# The window's CPU cost under Xvfb: the process and the X server together, as a
# percentage of one core, over a fixed interval after a warm-up.
#
#   tools/window_cpu.sh PROGRAM PHASE SIZE [littleintro options...]
#
# PHASE is title, first or second (the script that reaches it and stays there);
# SIZE is the window's size, WxH: a 4:3 multiple of 640x480 opens a window of that
# size, anything else fills a screen of that size in fullscreen.
# Prints: phase size process% xserver% total%.
set -eu
program=$(realpath "$1")
phase=$2
size=$3
shift 3
warmup=${WARMUP:-2}
interval=${INTERVAL:-10}

case "$phase" in
title) keys="" ;;
first) keys="--keys 5=39,6=B9" ;;
second) keys="--keys 5=39,6=B9,20=01,25=81" ;;
*) echo "unknown phase $phase" >&2; exit 2 ;;
esac
width=${size%x*}
height=${size#*x}
if [ $((width * 3)) -eq $((height * 4)) ] && [ $((width % 640)) -eq 0 ]; then
    window="--scale $((width / 640))"
    screen="$((width + 64))x$((height + 64))x24"
else
    window="--fullscreen"
    screen="${size}x24"
fi

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
xserver=$!
trap 'kill $app 2>/dev/null || true; kill $xserver 2>/dev/null || true' EXIT
sleep 1
# shellcheck disable=SC2086
DISPLAY=$display "$program" $window $keys "$@" >/dev/null 2>&1 &
app=$!
sleep "$warmup"

ticks() {  # utime + stime of a process, in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}
a0=$(ticks $app); x0=$(ticks $xserver)
sleep "$interval"
a1=$(ticks $app); x1=$(ticks $xserver)
hz=$(getconf CLK_TCK)
awk -v p="$phase" -v s="$size" -v a=$((a1 - a0)) -v x=$((x1 - x0)) -v hz="$hz" -v t="$interval" \
    'BEGIN { printf "%-6s %-9s process %5.1f%%  X %5.1f%%  total %5.1f%%\n", p, s, 100*a/hz/t, 100*x/hz/t, 100*(a+x)/hz/t }'
