#!/usr/bin/env bash
# DOSBox running LITTLE.COM's first routine under Xvfb, with the shipped dosbox.conf
# or with its [cpu] core and cycles replaced: DOSBox's CPU use over a fixed interval
# (percent of one core) and the cycles a millisecond its title bar reports.
#
#   tools/dosbox_speed.sh build/LITTLE.COM [CORE CYCLES...]    e.g. dynamic fixed 80000
#
# The first routine takes about 1.05 million instructions a frame (little386 reports
# it), so F frames a second need about F × 1,050 cycles a millisecond.
set -eu
com=$(realpath "$1")
shift
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
mkdir -p "$work/build"
cp "$com" "$work/build/LITTLE.COM"
cp "$root/dosbox.conf" "$work/"
if [ $# -ge 2 ]; then
    core=$1
    shift
    sed -i "s/^core=.*/core=$core/; s/^cycles=.*/cycles=$*/" "$work/dosbox.conf"
fi
export DISPLAY=:${SPEED_DISPLAY:-93}
Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
(cd "$work" && SDL_AUDIODRIVER=dummy exec dosbox -conf dosbox.conf >dosbox.log 2>&1) &
dosbox=$!
trap 'kill $dosbox $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 3
xdotool keydown space; sleep 0.3; xdotool keyup space
sleep 5
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
t0=$(ticks $dosbox)
sleep 10
t1=$(ticks $dosbox)
title=$(xdotool search --class dosbox getwindowname 2>/dev/null | head -1 || true)
echo "$(grep -E '^(core|cycles)=' "$work/dosbox.conf" | tr '\n' ' ')cpu $(( (t1 - t0) * 100 / $(getconf CLK_TCK) / 10 ))%; title: $title"
